#!/usr/bin/env bash
# Installs what is missing and builds the Debian package from a Release build of its own:
#   ./scripts/package.sh     then: sudo apt install ./build/package/servo-programmer_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
# The hardening flags of Debian packages, all of them (read by CMake when build/package is new).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DSERVO_BUILD_TESTS=OFF -DSERVO_BUILD_BENCH=OFF >/dev/null
cmake --build build/package -j"$(nproc)"
(cd build/package && cpack -G DEB)
ls build/package/*.deb
