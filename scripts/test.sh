#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite twice: once as the program is
# shipped and once built with AddressSanitizer and UndefinedBehaviorSanitizer; then each fuzz
# harness for a short while (FUZZ_SECONDS, 30 by default), one at a time.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DSERVO_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

run_suite build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DSERVO_SANITIZE=ON -DSERVO_BUILD_BENCH=OFF

./scripts/fuzz.sh "${FUZZ_SECONDS:-30}"
