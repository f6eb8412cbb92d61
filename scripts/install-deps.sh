#!/usr/bin/env bash
# Installs the Debian packages the tracker needs to build, run and test, and only those that are missing.
# Usage: scripts/install-deps.sh run|test|format|package
set -euo pipefail

build_pkgs=(g++ cmake make pkg-config libglfw3-dev libopenal-dev libsdl2-dev libstb-dev libgtk-3-dev libgl1-mesa-dri
            libgl-dev libx11-dev libxext-dev)
run_pkgs=(libopenal1)
# The packaging tools (dpkg-dev for dpkg-shlibdeps and dpkg-buildflags, file for CPack) and the validators the
# install tests run: desktop-file-validate, appstreamcli, groff, update-mime-database, gio, lintian.
package_pkgs=(dpkg-dev file binutils gzip)
# pulseaudio and pulseaudio-utils (pactl): a private sound server the sound-loss tests freeze and take away.
test_pkgs=(libgtest-dev libbenchmark-dev xvfb xauth xfonts-base xdotool x11-utils x11-apps imagemagick
           clang clang-format-14 "${package_pkgs[@]}" desktop-file-utils appstream groff-base
           shared-mime-info libglib2.0-bin lintian pulseaudio pulseaudio-utils)
format_pkgs=(clang-format-14)

case "${1:-run}" in
  run) want=("${build_pkgs[@]}" "${run_pkgs[@]}") ;;
  test) want=("${build_pkgs[@]}" "${run_pkgs[@]}" "${test_pkgs[@]}") ;;
  format) want=("${format_pkgs[@]}") ;;
  package) want=("${build_pkgs[@]}" "${package_pkgs[@]}") ;;
  *) echo "Usage: $0 run|test|format|package" >&2; exit 2 ;;
esac

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" != 0 ]; then
  echo "Missing packages. Run as root:"
  echo "  apt-get update && $line"
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -o DPkg::Lock::Timeout=600 >/dev/null
apt-get install -y -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
