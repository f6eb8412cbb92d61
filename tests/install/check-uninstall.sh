#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, puts files of others beside it (a menu entry of another
# program, a song of the user's in the program's data folder), and uninstalls with the install's manifest as
# `make uninstall` does: every file the install made is gone, with the program's own folders it left empty;
# the others' files and the shared folders stay. A second uninstall finds nothing left to remove and succeeds.
# Usage: check-uninstall.sh <build folder> <packaging/Uninstall.cmake> <the program's own folders, ";" between>
set -euo pipefail
build=$1
uninstall=$2
own_folders=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
if ! DESTDIR="$root" cmake --install "$build" --prefix /usr/local >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  exit 1
fi
cp "$build/install_manifest.txt" "$work/manifest"
touch "$root/usr/local/share/applications/another-program.desktop"
touch "$root/usr/local/share/vonq-tracker/songs/mine.dat"

for run in first second; do
  if ! DESTDIR="$root" cmake -D "MANIFEST=$work/manifest" -D "OWN_FOLDERS=$own_folders" -P "$uninstall" \
       >"$work/uninstall.log" 2>&1; then
    echo "FAIL: the $run uninstall failed:" >&2
    cat "$work/uninstall.log" >&2
    exit 1
  fi
done

left=$(cd "$root" && find . -mindepth 1 | LC_ALL=C sort)
want=$(LC_ALL=C sort <<TREE
./usr
./usr/local
./usr/local/bin
./usr/local/lib
./usr/local/share
./usr/local/share/applications
./usr/local/share/applications/another-program.desktop
./usr/local/share/icons
./usr/local/share/icons/hicolor
./usr/local/share/icons/hicolor/128x128
./usr/local/share/icons/hicolor/128x128/apps
./usr/local/share/icons/hicolor/16x16
./usr/local/share/icons/hicolor/16x16/apps
./usr/local/share/icons/hicolor/24x24
./usr/local/share/icons/hicolor/24x24/apps
./usr/local/share/icons/hicolor/256x256
./usr/local/share/icons/hicolor/256x256/apps
./usr/local/share/icons/hicolor/32x32
./usr/local/share/icons/hicolor/32x32/apps
./usr/local/share/icons/hicolor/48x48
./usr/local/share/icons/hicolor/48x48/apps
./usr/local/share/icons/hicolor/64x64
./usr/local/share/icons/hicolor/64x64/apps
./usr/local/share/man
./usr/local/share/man/man1
./usr/local/share/metainfo
./usr/local/share/mime
./usr/local/share/mime/packages
./usr/local/share/vonq-tracker
./usr/local/share/vonq-tracker/songs
./usr/local/share/vonq-tracker/songs/mine.dat
TREE
)
if ! diff -u <(echo "$want") <(echo "$left"); then
  echo "FAIL: after uninstalling, the tree (+) is not the one expected (-)" >&2
  exit 1
fi
echo "Uninstalling removed what the install made and left the rest"
