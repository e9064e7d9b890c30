#!/usr/bin/env bash
# Cross-builds the Windows programs on Debian 12 with MinGW-w64 into build/windows/.
#   ./scripts/build-windows.sh            Qt Core, Gui, Widgets, Test: the window, servo-cli,
#                                         servo-fwpack, the logic tests and the installer
#   ./scripts/build-windows.sh --core-only  Qt Core and Test only: servo-cli, servo-fwpack and
#                                         the logic tests that need no Gui (what CI builds)
# The dependencies are built once from Debian's source packages into
# ~/.cache/servo-programmer/<name>-<version>/ (SERVO_WINDOWS_CACHE overrides the folder).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/windows-env.sh

mode=full
case "${1:-}" in
  "") ;;
  --core-only) mode=core ;;
  *) echo "usage: $0 [--core-only]" >&2; exit 2 ;;
esac

./scripts/install-windows-deps.sh "$mode"

jobs=$(nproc)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
src_dir=$SERVO_WINDOWS_CACHE/src
mkdir -p "$src_dir" "$SERVO_WINDOWS_CACHE/build"

# Prints the upstream version of a Debian source package, read from its orig tarball's name.
upstream_version() {
  apt-get source --print-uris "$1" 2>/dev/null \
    | sed -n "s/^'[^']*' ${1}_\([^ +]*\)\(+[a-z]*\)\?\.orig\.tar\.[a-z]* .*/\1/p" | head -n1
}

# Unpacks a source package's orig tarball into $src_dir/<dir>; Debian's patches are for Linux
# builds and are left out. A missing .dsc (a mirror between updates) does not matter.
unpack_source() {
  local pkg=$1 version=$2 dir=$3
  [ -d "$src_dir/$dir" ] && return 0
  (cd "$src_dir" && { apt-get source --download-only "$pkg" >/dev/null 2>&1 || true; })
  local tarball
  tarball=$(ls "$src_dir/${pkg}_${version}"*.orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -n1 || true)
  [ -n "$tarball" ] || { echo "could not fetch the source of $pkg (is there a deb-src entry?)" >&2; exit 1; }
  local tmp=$src_dir/.unpack-$dir
  rm -rf "$tmp" && mkdir -p "$tmp"
  tar xf "$tarball" -C "$tmp"
  mv "$tmp"/* "$src_dir/$dir"
  rm -rf "$tmp"
}

# Runs a command with its output in <log>, shown only when it fails.
quietly() {
  local log=$1; shift
  "$@" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; echo "failed: $* (log: $log)" >&2; exit 1; }
}

# Builds into <prefix>.partial and renames it when done, so an interrupted build never looks
# finished; the build folder is kept until then, so a rerun resumes where it stopped.
finish_prefix() { rm -rf "$1" && mv "$1.partial" "$1"; }

# A build folder left by a checkout elsewhere names that checkout's toolchain file, which may
# be gone: it is started afresh rather than resumed.
drop_foreign_build() {
  local system
  system=$(ls "$1"/CMakeFiles/*/CMakeSystem.cmake 2>/dev/null | head -n1 || true)
  [ -n "$system" ] || return 0
  grep -qF "include(\"$toolchain\")" "$system" || rm -rf "$1" "$1.log"
}

build_qtbase() {
  local version=$1 prefix=$2 what=$3
  unpack_source qt6-base "$version" "qtbase-$version"
  local build=$SERVO_WINDOWS_CACHE/build/$(basename "$prefix")
  drop_foreign_build "$build"
  local features=(
    -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF -DFEATURE_testlib=ON
  )
  if [ "$what" = core ]; then
    features+=(-DFEATURE_gui=OFF -DFEATURE_widgets=OFF -DFEATURE_opengl=OFF)
  else
    # Debian's tarball leaves out the wintab headers the tablet events need; the Windows
    # platform plugin of this Qt does not compile without OpenGL, so it is loaded at run time.
    features+=(-DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_tabletevent=OFF -DINPUT_opengl=dynamic)
  fi
  quietly "$build.log" cmake -S "$src_dir/qtbase-$version" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix.partial" -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DBUILD_SHARED_LIBS=ON "${features[@]}"
  # The long build yields to the other work on the machine; its progress is shown.
  nice -n 10 cmake --build "$build" -j"$jobs"
  quietly "$build.log" cmake --install "$build"
  finish_prefix "$prefix"
  rm -rf "$build" "$build.log"
}

# A CMake project of the dependencies, built and installed into its prefix.
build_cmake_dep() {
  local dir=$1 prefix=$2; shift 2
  local build=$SERVO_WINDOWS_CACHE/build/$(basename "$prefix")
  drop_foreign_build "$build"
  quietly "$build.log" cmake -S "$src_dir/$dir" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix.partial" "$@"
  quietly "$build.log" cmake --build "$build" -j"$jobs"
  quietly "$build.log" cmake --install "$build"
  finish_prefix "$prefix"
  rm -rf "$build" "$build.log"
}

build_googletest() {
  unpack_source googletest "$1" "googletest-$1"
  # Linked statically into each test, so no DLL of its own has to travel with them.
  build_cmake_dep "googletest-$1" "$2" -DBUILD_SHARED_LIBS=OFF -DINSTALL_GTEST=ON -DBUILD_GMOCK=ON
}

build_hidapi() {
  unpack_source hidapi "$1" "hidapi-$1"
  build_cmake_dep "hidapi-$1" "$2" -DBUILD_SHARED_LIBS=ON
}

build_openssl() {
  unpack_source openssl "$1" "openssl-$1"
  local build=$SERVO_WINDOWS_CACHE/build/openssl-$1
  rm -rf "$build" && cp -a "$src_dir/openssl-$1" "$build"
  # Only libcrypto is used; the command-line program and the tests are left out.
  cd "$build"
  quietly "$build.log" ./Configure mingw64 --cross-compile-prefix=x86_64-w64-mingw32- --prefix="$2.partial" \
    --libdir=lib shared no-tests
  quietly "$build.log" make -j"$jobs" build_libs
  quietly "$build.log" make install_dev install_runtime_libs
  cd "$root"
  finish_prefix "$2"
  rm -rf "$build" "$build.log"
}

# Each dependency once per version: <cache>/<name>-<version>.
prefixes=()
for dep in googletest hidapi openssl; do
  version=$(upstream_version "$dep")
  [ -n "$version" ] || { echo "apt-get source knows no $dep: add a deb-src entry" >&2; exit 1; }
  prefix=$SERVO_WINDOWS_CACHE/$dep-$version
  [ -d "$prefix" ] || { echo "Building $dep $version for Windows"; "build_$dep" "$version" "$prefix"; }
  prefixes+=("$prefix")
done

qt_version=$(upstream_version qt6-base)
[ -n "$qt_version" ] || { echo "apt-get source knows no qt6-base: add a deb-src entry" >&2; exit 1; }
qt_full=$SERVO_WINDOWS_CACHE/qtbase-$qt_version
qt_core=$SERVO_WINDOWS_CACHE/qtbase-core-$qt_version
if [ "$mode" = full ]; then
  [ -d "$qt_full" ] || build_qtbase "$qt_version" "$qt_full" full
  qt_prefix=$qt_full
elif [ -d "$qt_full" ]; then
  qt_prefix=$qt_full  # the full build holds Core and Test too
else
  [ -d "$qt_core" ] || build_qtbase "$qt_version" "$qt_core" core
  qt_prefix=$qt_core
fi
echo "Qt for Windows: $qt_prefix"

# The project, against the prefixes above; a switch of mode finds its Qt afresh.
mkdir -p build/windows
if [ -f build/windows/mode ] && [ "$(cat build/windows/mode)" != "$mode" ]; then
  rm -rf build/windows/CMakeCache.txt build/windows/CMakeFiles
fi
rm -f build/windows/mode
window=ON
[ "$mode" = core ] && window=OFF
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
prefix_list=$(IFS=';'; echo "$qt_prefix;${prefixes[*]}")
cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSERVO_WERROR=ON -DSERVO_BUILD_BENCH=OFF \
  -DSERVO_BUILD_WINDOW=$window -DSERVO_WINDOWS_PREFIXES="$prefix_list" -DCMAKE_PREFIX_PATH="$prefix_list" \
  -DOPENSSL_ROOT_DIR="$SERVO_WINDOWS_CACHE/openssl-$(upstream_version openssl)" \
  "${launcher[@]}" >/dev/null
cmake --build build/windows -j"$jobs"
if [ "$mode" = full ]; then
  (cd build/windows && cpack >/dev/null)
  ls build/windows/servo-programmer-*-win64.exe build/windows/servo-programmer-*-win64.zip
fi

# Where Wine finds the DLLs the build tree's programs and tests load (the installed tree carries
# its own): the dependencies' bin folders and the compiler's runtime.
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
dll_dirs=("$qt_prefix/bin" "${prefixes[@]/%//bin}" "$runtime" /usr/x86_64-w64-mingw32/lib)
(IFS=';'; echo "${dll_dirs[*]/#/Z:}") > build/windows/dll-path
echo "$mode" > build/windows/mode
