#!/usr/bin/env bash
# Builds the Debian package from the build with CPack, as `make deb` does, and checks it: its name and
# version (the program's own), its control fields and the library packages dpkg-shlibdeps found, the tree it
# unpacks to against the table of expected files (the install's tree, with the manual page compressed and the
# copyright and changelog added), the same contents as `make install` gives, binaries stripped, everything
# owned by root, and lintian without an error.
# Usage: check-package.sh <build folder> <expected-tree.txt> <vonq-tracker executable>
set -euo pipefail
build=$1
table=$2
program=$3
source "$(dirname "$0")/tree.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  exit 1
fi
debs=("$work"/out/*.deb)
if [ ${#debs[@]} != 1 ]; then
  echo "FAIL: CPack made ${#debs[@]} packages: ${debs[*]}" >&2
  exit 1
fi
deb=${debs[0]}
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

# The name Debian's tools expect, and the program's version with a Debian revision.
title=$("$program" --version)
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg --print-architecture)
[[ $version == "${title##* v}"-[0-9]* ]] || fail "package version $version is not the program's ${title##* v}"
[ "$(basename "$deb")" = "vonq-tracker_${version}_${arch}.deb" ] || fail "package file named $(basename "$deb")"
while read -r field want; do
  got=$(dpkg-deb -f "$deb" "$field")
  [ "$got" = "$want" ] || fail "$field is '$got', not '$want'"
done <<TABLE
Package vonq-tracker
Architecture $arch
Section sound
Priority optional
TABLE
# dpkg-shlibdeps names the package of every library the program and its module link.
depends=$(dpkg-deb -f "$deb" Depends)
for library_package in libc6 libstdc++6 libglfw3 libopenal1 libsdl2-2.0-0 libx11-6 libgtk-3-0; do
  [[ ", $depends," == *", $library_package,"* || ", $depends," == *", $library_package ("* ]] ||
    fail "Depends lacks $library_package: $depends"
done
[ -n "$(dpkg-deb -f "$deb" Description | sed -n 2p)" ] || fail "the description has no long text"
owners=$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')
[ -z "$owners" ] || fail "entries not owned by root: $owners"

dpkg-deb -x "$deb" "$work/package"
usr=$work/package/usr
CompareTree "$work/package" deb "$table" || failed=1
CheckIconSizes "$usr" || failed=1
CheckNoExecutableStack "$usr" || failed=1
for binary in "$usr/bin/vonq-tracker" "$usr/lib/vonq-tracker/vonq-tracker-dialogs.so"; do
  sections=$(readelf -SW "$binary" | { grep -oE '\.(symtab|debug_[a-z]+|comment)' || true; } | sort -u | paste -sd ' ')
  [ -z "$sections" ] || fail "$binary is not stripped: $sections"
done
first_entry=$(gzip -dc "$usr/share/doc/vonq-tracker/changelog.Debian.gz" | head -n 1)
[[ $first_entry == "vonq-tracker ($version) "* ]] || fail "the changelog's newest entry is '$first_entry'"

# Every file both trees hold has the same contents, the manual page once uncompressed; the binaries differ
# only by the stripping.
if ! DESTDIR="$work/install" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  exit 1
fi
gzip -dc "$usr/share/man/man1/vonq-tracker.1.gz" | cmp - "$work/install/usr/share/man/man1/vonq-tracker.1" ||
  fail "the packaged manual page differs from the installed one"
while read -r _ path; do
  case $path in
    bin/* | lib/*) ;;
    *) cmp "$usr/$path" "$work/install/usr/$path" || fail "$path differs between the package and the install" ;;
  esac
done < <(ExpectedTree "$table" both)

# lintian: warnings and notes are shown; an error, or lintian failing to run, fails.
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || fail "lintian reports errors"
cat "$work/lintian.log"

[ "$failed" = 0 ] && echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, Depends: $depends"
exit "$failed"
