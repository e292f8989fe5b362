#!/usr/bin/env bash
# Sets up the machine, builds every test and runs them all: the unit and integration
# tests under the sanitizers, after a short run of each fuzzer, and then each benchmark's
# quick form, which proves its run sound.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh fuzz
scripts/fuzz.sh "${FUZZ_SECONDS:-5}"
scripts/build.sh test
log=build/test/ctest.log
status=0
ctest --test-dir build/test --output-on-failure -j "$(nproc)" --timeout 300 2>&1 | tee "$log" || status=$?
# One closing line for the whole run: the counts of ctest's summary, whose passed tests
# include the skipped ones (listed among the tests that did not run).
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
if [ -n "$summary" ]; then
  failed=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$summary")
  total=$(sed -E 's/.* tests failed out of ([0-9]+).*/\1/' <<<"$summary")
  skipped=$(grep -cE '^[[:space:]]+[0-9]+ - .* \(Skipped\)$' "$log" || true)
  echo "tests: $((total - failed - skipped)) passed, $failed failed, $skipped skipped"
fi
scripts/bench_smoke.sh build/test || status=$?
exit "$status"
