#!/usr/bin/env bash
# bench_smoke.sh BUILD: runs each benchmark of the build's bench folder in its quick form (one
# round at small sizes). A benchmark whose own run is unsound (a step that fails, a result
# that is not what the reference made) exits non-zero, and so does this script; figures and
# aims are printed but never judged here.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
benchmarks=(gpi_bench listbox_bench program_road_bench update_bench extract_bench search_bench)
failed=()
for name in "${benchmarks[@]}"; do
  program="$build/bench/$name"
  if [ ! -x "$program" ]; then
    echo "bench_smoke: $program is missing"
    failed+=("$name")
    continue
  fi
  if ! timeout 600 "$program" --quick; then
    failed+=("$name")
  fi
done
if ((${#failed[@]})); then
  echo "benchmarks: ${#failed[@]} of ${#benchmarks[@]} unsound: ${failed[*]}"
  exit 1
fi
echo "benchmarks: all ${#benchmarks[@]} sound in their quick form"
