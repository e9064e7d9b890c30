#!/usr/bin/env bash
# Runs the Windows build in build/windows (./scripts/build-windows.sh) under Wine:
#  - the logic suite (every test that is not Linux-only);
#  - servo-cli.exe and servo-fwpack.exe as installed, with only the DLLs they ship, on the
#    simulated adapter: --version, info, read -o, write, diff, flash, dump-svc, load-svc;
#  - the files each build writes (.svo, .svc, .json, a backup) read back by the other build
#    (the Linux one in build/test, built here when missing);
#  - with the full build: servo-programmer.exe --version and its picture of the window, and the
#    installer's silent install, then servo-cli.exe --version from the installed folder.
# The full build's tests run under Xvfb (Wine draws the window's dialogs there); the rest headless.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/windows-env.sh
build=$root/build/windows
[ -f "$build/mode" ] || { echo "no Windows build in $build: run ./scripts/build-windows.sh first" >&2; exit 1; }
mode=$(cat "$build/mode")
./scripts/install-windows-deps.sh "$mode"

# Wine hides the QT_* variables from Windows programs, so Qt there uses its windows platform,
# as on Windows itself: the window's tests get a display of their own (Xvfb), the rest none.
if [ "$mode" = full ] && [ -z "${SERVO_WINE_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" env SERVO_WINE_DISPLAY=1 "$0" "$@"
fi
[ "$mode" = full ] || unset DISPLAY
# Wine makes its prefix on the first start. Windows has Arial; here the font with its metrics
# stands in for it, so that the window is laid out as there.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d 'Liberation Sans' /f >/dev/null 2>&1
  wineserver -w
fi
fail() { echo "FAILED: $*" >&2; exit 1; }

echo "== The logic suite under Wine ($mode build)"
WINEPATH=$(cat "$build/dll-path") ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

echo "== The programs as installed"
stage=$build/stage
rm -rf "$stage"
cmake --install "$build" --prefix "$stage" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Each program on its own DLLs: nothing from the build machine's Windows folders but Wine's.
win() { WINEPATH= wine "$stage/bin/$1.exe" "${@:2}"; }
cli() { win servo-cli "$@" --simulate 850 --simulate-state state.txt; }
expect() {  # expect STATUS DESCRIPTION COMMAND...
  local want=$1 what=$2 status=0
  shift 2
  "$@" >out.txt 2>err.txt || status=$?
  [ "$status" -eq "$want" ] || { cat out.txt err.txt >&2; fail "$what: exit status $status, not $want"; }
}

expect 0 "servo-cli --version" win servo-cli --version
grep -q "0\.[0-9]" out.txt || fail "servo-cli --version printed no version"
expect 0 "info" cli info
grep -qi "850" out.txt || { cat out.txt; fail "info does not name the kind 850 servo"; }
expect 0 "read -o .json" cli read -o win.json
expect 0 "read -o .svo" cli read -o win.svo
expect 0 "dump-svc" cli dump-svc win.svc
[ -s win.json ] && [ -s win.svo ] && [ -s win.svc ] || fail "read or dump-svc wrote no file"
expect 0 "diff of the servo's own file" cli diff win.json
touch before-writes
# A change, then the engineering file puts the servo's bytes back: each changes the servo.
echo '{ "format": "servo-parameters", "version": 1, "kind": 850, "parameters": { "travel_range": 140 } }' > travel.json
expect 0 "write" cli write travel.json
grep -q "Written and verified" out.txt || { cat out.txt err.txt; fail "write did not write and verify"; }
expect 0 "load-svc" cli load-svc win.svc
# The writes left backups in the user's application data.
# The first one, made before the write, holds what load-svc then put back.
backup=$(find "$WINEPREFIX/drive_c/users" -path "*servo-programmer/backups/*.json" -newer before-writes \
           -printf '%T@ %p\n' | sort -n | head -n1 | cut -d' ' -f2-)
[ -n "$backup" ] || fail "write and load-svc left no backup in the user's application data"
cp "$backup" win-backup.json
expect 0 "servo-fwpack" win servo-fwpack --code 0850 --name SV850HV "$root/tests/data/firmware/servo_image.hex" fw.sfw
expect 0 "flash of a packed firmware" cli flash fw.sfw --yes
grep -q "^Success Update!" err.txt || { cat err.txt; fail "flash did not end in success"; }
head -c 40 win.json > damaged.json
expect 3 "a damaged file" cli write damaged.json

echo "== Files written on Windows read on Linux, and the other way round"
linux_cli=$root/build/test/src/cli/servo-cli
if [ ! -x "$linux_cli" ]; then
  cmake -S "$root" -B "$root/build/test" -DSERVO_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$root/build/test" -j"$(nproc)" --target servo-cli
fi
lin() {
  XDG_DATA_HOME=$work/linux-data XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/linux-config \
    "$linux_cli" "$@" --simulate 850 --simulate-state state.txt
}
expect 0 "Linux: read -o .json" lin read -o lin.json
expect 0 "Linux: read -o .svo" lin read -o lin.svo
expect 0 "Linux: dump-svc" lin dump-svc lin.svc
for file in win.json win.svo win-backup.json; do
  expect 0 "Linux: diff of $file" lin diff "$file"
done
expect 0 "Linux: load-svc of win.svc" lin load-svc win.svc --no-backup
expect 0 "Linux: write of win.json" lin write win.json --no-backup
for file in lin.json lin.svo; do
  expect 0 "Windows: diff of $file" cli diff "$file"
done
expect 0 "Windows: load-svc of lin.svc" cli load-svc lin.svc --no-backup
expect 0 "Windows: write of lin.json" cli write lin.json --no-backup
cmp -s win.svc lin.svc || fail "the two builds dump different .svc files of one servo"
cmp -s win.svo lin.svo || fail "the two builds save different .svo files of one servo"

if [ "$mode" = full ]; then
  echo "== The window"
  expect 0 "servo-programmer --version" win servo-programmer --version
  grep -q "0\.[0-9]" out.txt err.txt || fail "servo-programmer --version printed no version"
  expect 0 "servo-programmer --screenshot" win servo-programmer --simulate 850 --screenshot window.png
  python3 "$root/scripts/check-picture.py" window.png || fail "the window's picture"

  echo "== The installer"
  installer=$(ls "$build"/servo-programmer-*-win64.exe)
  expect 0 "silent install" wine "$installer" /S
  installed=$(find "$WINEPREFIX/drive_c" -path "*Servo Programmer/bin/servo-cli.exe" | head -n1)
  [ -n "$installed" ] || fail "the installer put no servo-cli.exe under Program Files"
  expect 0 "servo-cli --version as installed" env WINEPATH= wine "$installed" --version
  [ -f "$(dirname "$installed")/platforms/qwindows.dll" ] || fail "the installer left out platforms/qwindows.dll"
  find "$WINEPREFIX/drive_c" -path "*Start Menu/Programs/Servo Programmer/Servo Programmer.lnk" | grep -q . \
    || fail "the installer made no Start-menu entry for the window"
fi
echo "Windows build passed under Wine."
