#!/usr/bin/env bash
# fuzz.sh SECONDS: runs every fuzzer of build/fuzz for SECONDS each, from its seed
# corpus when there is one. Any crash or sanitizer report fails the run.
set -euo pipefail
# Undefined behaviour halts with a stack, and a report that slips through (a build made
# without -fno-sanitize-recover) is still caught in the log below.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
cd "$(dirname "$0")/.."
seconds=${1:-5}
shopt -s nullglob
count=0
for fuzzer in $(find build/fuzz -type f -name 'fuzz_*' -perm -u+x | sort); do
  name=$(basename "$fuzzer")
  corpus=$(mktemp -d)
  seeds=$(find . -path ./build -prune -o -type d -path "*/fuzz/seeds/${name#fuzz_}" -print | head -n 1)
  if [ -n "$seeds" ]; then cp -r "$seeds"/. "$corpus"/; fi
  echo "fuzz: $name for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -print_final_stats=0 "$corpus" >"$corpus.log" 2>&1 || {
    tail -n 40 "$corpus.log"; echo "fuzz: $name failed"; exit 1; }
  if grep -qE 'runtime error:|ERROR: (Address|Undefined|Leak)Sanitizer' "$corpus.log"; then
    grep -m 5 -A 20 -E 'runtime error:|ERROR: [A-Za-z]+Sanitizer' "$corpus.log"
    echo "fuzz: $name reported a sanitizer error"; exit 1
  fi
  rm -rf "$corpus" "$corpus.log"
  count=$((count + 1))
done
echo "fuzz: $count fuzzers ran without a crash"
