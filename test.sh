#!/usr/bin/env bash
# Sets up the machine, builds every test and runs them all: the unit and integration
# tests under the sanitizers, after a short run of each fuzzer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh fuzz
scripts/fuzz.sh "${FUZZ_SECONDS:-5}"
scripts/build.sh test
ctest --test-dir build/test --output-on-failure -j "$(nproc)" --timeout 300
