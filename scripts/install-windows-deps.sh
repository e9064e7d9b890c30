#!/usr/bin/env bash
# Installs the Debian packages the Windows cross build and its tests need, and a deb-src entry
# for the dependencies' sources; does nothing when all are present.
#   install-windows-deps.sh core|full   (full adds the installer's makensis and what the window's
#                                        tests under Wine need: a display, Arial's metrics)
set -euo pipefail

packages=(
  cmake ninja-build pkg-config perl make dpkg-dev xz-utils
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64
  qt6-base-dev qt6-base-dev-tools  # the host Qt whose moc, rcc and uic the cross build uses
)
# The installer; a display for Wine's windows; a font with Arial's metrics; the picture's check.
[ "${1:-full}" = full ] && packages+=(nsis xvfb xauth fonts-liberation python3)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

updated=no
if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then
  . /etc/os-release
  $sudo tee /etc/apt/sources.list.d/servo-programmer-src.sources >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME $VERSION_CODENAME-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $VERSION_CODENAME-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  $sudo apt-get update -qq
  updated=yes
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
[ "$updated" = yes ] || $sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
