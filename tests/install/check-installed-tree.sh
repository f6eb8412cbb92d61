#!/usr/bin/env bash
# Installs the build under the prefix /usr into a temporary DESTDIR and checks the tree against the table of
# expected files: the same files with the same permissions and nothing else, every folder 0755, each icon of
# its folder's size, and no executable stack. The installed program then renders the installed demo song with
# the installed waves, which it finds from its own folder: the layout is the one the program reads.
# Usage: check-installed-tree.sh <build folder> <expected-tree.txt>
set -euo pipefail
build=$1
table=$2
source "$(dirname "$0")/tree.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  exit 1
fi

CompareTree "$work/root" install "$table"
CheckIconSizes "$work/root/usr"
CheckNoExecutableStack "$work/root/usr"
mkdir "$work/home"
if ! HOME="$work/home" XDG_CONFIG_HOME='' XDG_DATA_HOME='' "$work/root/usr/bin/vonq-tracker" --render \
     "$work/root/usr/share/vonq-tracker/songs/vonq-demo.dat" -o "$work/demo.wav"; then
  echo "FAIL: the installed program did not render the installed demo song" >&2
  exit 1
fi
echo "The installed tree matches $table"
