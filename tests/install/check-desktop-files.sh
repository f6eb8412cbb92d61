#!/usr/bin/env bash
# Installs the build under the prefix /usr into a temporary DESTDIR and checks the files a desktop reads:
# the menu entry with desktop-file-validate, the AppStream metadata with appstreamcli (offline, together with
# the desktop entry it launches), the manual page with groff's warnings on, and the song file type with
# update-mime-database and the type GIO then gives files by their contents. The files must also agree with
# each other: one MIME type, one icon name, one program, the program's own version.
# Usage: check-desktop-files.sh <build folder> <vonq-tracker executable>
set -euo pipefail
build=$1
program=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  exit 1
fi
usr=$work/root/usr
desktop=$usr/share/applications/vonq-tracker.desktop
metainfo=$(echo "$usr"/share/metainfo/*.metainfo.xml)
page=$usr/share/man/man1/vonq-tracker.1
mime=$usr/share/mime/packages/vonq-tracker.xml
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

# Each validator passes without a word (appstreamcli: without an error or a warning).
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed"
[ -z "$out" ] || fail "desktop-file-validate: $out"
appstreamcli validate-tree --no-net "$work/root" || fail "appstreamcli validate-tree"
out=$(groff -ww -man -z "$page" 2>&1) || fail "groff failed on the manual page"
[ -z "$out" ] || fail "groff: $out"
mkdir -p "$work/share/mime/packages"
cp "$mime" "$work/share/mime/packages/"
# Run as GIO below is, with the folder in the search path (else it notes that it is not).
out=$(XDG_DATA_HOME="$work/share" update-mime-database "$work/share/mime" 2>&1) || fail "update-mime-database failed"
[ -z "$out" ] || fail "update-mime-database: $out"

# One song type, named by all three files.
type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime")
[ -n "$type" ] || fail "no MIME type in $mime"
grep -qx "MimeType=$type;" "$desktop" || fail "the desktop entry does not offer $type"
grep -q "<mediatype>$type</mediatype>" "$metainfo" || fail "the AppStream metadata does not name $type"
# The entry starts the installed program with the file and shows the installed icon.
grep -qx 'Exec=vonq-tracker %f' "$desktop" || fail "the desktop entry does not run vonq-tracker %f"
[ -x "$usr/bin/vonq-tracker" ] || fail "no program bin/vonq-tracker for the entry to run"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$usr/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "no icon named $icon in hicolor"
grep -q "<binary>vonq-tracker</binary>" "$metainfo" || fail "the AppStream metadata does not name the program"
# The newest release the metadata names is the program's own version.
title=$("$program" --version)
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
[ "$release" = "${title##* v}" ] || fail "newest AppStream release $release, program version ${title##* v}"

# The type a file gets from GIO with only this package's MIME file added: a song by its first four bytes,
# whatever its name; anything else, also named .dat, stays what it was.
song=$usr/share/vonq-tracker/songs/vonq-demo.dat
mkdir "$work/files"
cp "$song" "$work/files/tune.dat"
cp "$song" "$work/files/tune-without-its-extension"
printf 'eggs\nmilk\n' >"$work/files/shopping.dat"
head -c 64 /dev/zero | tr '\0' '\1' >"$work/files/binary.dat"
printf 'VLX2 not quite a song\n' >"$work/files/almost.dat"
while read -r name want; do
  got=$(XDG_DATA_HOME="$work/share" XDG_DATA_DIRS="$work/share:/usr/share" \
        gio info -a standard::content-type "$work/files/$name" | sed -n 's/^ *standard::content-type: //p')
  if [ "$want" = song ] && [ "$got" != "$type" ]; then
    fail "$name is $got, not $type"
  elif [ "$want" = other ] && [ "$got" = "$type" ]; then
    fail "$name, not a song, is $got"
  fi
done <<TABLE
tune.dat song
tune-without-its-extension song
shopping.dat other
binary.dat other
almost.dat other
TABLE

[ "$failed" = 0 ] && echo "The desktop files pass their validators and agree with each other"
exit "$failed"
