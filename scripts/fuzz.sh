#!/usr/bin/env bash
# Builds the libFuzzer harnesses in a clang tree of their own (build/fuzz) and runs each for
# SECONDS (default 60), one at a time, on its seeds in tests/data/fuzz/<harness>/. Prints the runs
# and the coverage of each. A finding stops the run with the path of the input that shows it.
#   ./scripts/fuzz.sh [SECONDS] [HARNESS...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
[ $# -gt 0 ] && shift
tree=build/fuzz

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$tree" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSERVO_FUZZ=ON -DSERVO_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$tree" --target fuzzers -j"$(nproc)"

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for binary in "$tree"/fuzz/fuzz_*; do
    [ -f "$binary" ] && [ -x "$binary" ] && harnesses+=("$(basename "$binary" | sed 's/^fuzz_//')")
  done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
# A zone named once: with TZ unset the C library looks at the zone file again for every log line.
export TZ=${TZ:-:/etc/localtime}

# The longest input worth trying per harness: a little past the most the program reads of its
# file (an Open reads one byte more than the kind's block, an engineering file above 1 KiB is
# refused unread, the text behind one is 512 bytes). 0 leaves it to libFuzzer (the largest seed).
max_len() {
  case $1 in
    svo_open) echo 128 ;;
    svc_container) echo 1100 ;;
    svc_plaintext) echo 512 ;;
    *) echo 0 ;;
  esac
}

summary=()
for name in "${harnesses[@]}"; do
  seeds=tests/data/fuzz/$name
  corpus=$tree/corpus/$name       # grows across runs; the seeds stay as committed
  findings=$tree/findings/$name/
  log=$tree/logs/$name.log
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  [ -d "$seeds" ] || { echo "no seeds in $seeds" >&2; exit 1; }
  echo "== $name: ${seconds} s"
  if ! "$tree/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len="$(max_len "$name")" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$findings" "$corpus" "$seeds" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    reproducer=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
    echo "FUZZ FINDING in $name: reproducer ${reproducer:-(none written)}; full log $log" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  features=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  summary+=("$(printf '%-22s %12s runs  cov %6s  ft %7s  %4s s' "$name" "$runs" "$cov" "$features" "$seconds")")
done

echo "== no finding"
printf '%s\n' "${summary[@]}"
