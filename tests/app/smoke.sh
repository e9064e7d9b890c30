#!/usr/bin/env bash
# Starts servo-programmer --simulate [KIND] under Xvfb and keeps the screenshot it takes as the
# test's artifact. Its log on standard error must start with "V0.5" and then say what the
# simulated adapter brings: "Servo plug-in!" for a kind the poll knows, for kind 760 no servo
# line (the picture is then taken after the program's own deadline).
set -euo pipefail
program=$1
screenshot=$2
kind=${3:-850}
log=$(mktemp)
# A home of its own: the adapter lock, settings and backups of parallel runs never meet.
home=$(mktemp -d)
trap 'rm -rf "$log" "$home"' EXIT
export XDG_RUNTIME_DIR=$home/run XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data
mkdir -m 0700 "$XDG_RUNTIME_DIR"
rm -f "$screenshot"

status=0
timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$program" --simulate "$kind" --verbose --screenshot "$screenshot" 2>"$log" || status=$?
cat "$log"
[ "$status" -eq 0 ] || { echo "servo-programmer ended with status $status"; exit 1; }
lines=$(grep -vx 'QStandardPaths: .*' "$log" || true)
[ "$(head -n1 <<<"$lines")" = "V0.5" ] || { echo 'the log does not start with "V0.5"'; exit 1; }
grep -qx "Adapter plug-in!" <<<"$lines" || { echo 'no "Adapter plug-in!" line'; exit 1; }
if [ "$kind" = 760 ]; then
  ! grep -qx "Servo plug-in!" <<<"$lines" || { echo 'the poll must not recognise kind 760'; exit 1; }
else
  grep -qx "Servo plug-in!" <<<"$lines" || { echo 'no "Servo plug-in!" line'; exit 1; }
fi
[ -s "$screenshot" ] || { echo "no screenshot at $screenshot"; exit 1; }
echo "screenshot: $screenshot"
