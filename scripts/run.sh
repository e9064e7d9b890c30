#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on the simulated adapter, so the
# whole tool can be tried without hardware. Arguments go to the program after --simulate:
#   ./scripts/run.sh            a kind-850 servo
#   ./scripts/run.sh 855        a kind-855 servo (also 438 or 760)
#   ./scripts/run.sh --verbose  every log line on standard error too
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DSERVO_BUILD_TESTS=OFF -DSERVO_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target servo-programmer
exec build/release/src/app/servo-programmer --simulate "$@"
