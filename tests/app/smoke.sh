#!/usr/bin/env bash
# Starts servo-programmer --simulate under Xvfb, waits for "Servo plug-in!" on its standard
# error and keeps the screenshot it takes as the test's artifact.
set -euo pipefail
program=$1
screenshot=$2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
rm -f "$screenshot"

status=0
timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$program" --simulate --verbose --screenshot "$screenshot" 2>"$log" || status=$?
cat "$log"
[ "$status" -eq 0 ] || { echo "servo-programmer ended with status $status"; exit 1; }
grep -qx "Servo plug-in!" "$log" || { echo 'no "Servo plug-in!" line'; exit 1; }
[ -s "$screenshot" ] || { echo "no screenshot at $screenshot"; exit 1; }
echo "screenshot: $screenshot"
