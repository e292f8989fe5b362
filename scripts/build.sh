#!/usr/bin/env bash
# build.sh KIND: configures and builds one of the project's builds in build/KIND.
#   release  optimised program and tools
#   test     the tests, under AddressSanitizer and UndefinedBehaviorSanitizer
#   fuzz     the libFuzzer targets, built with clang
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
case "$kind" in
  release) flags=(-DCMAKE_BUILD_TYPE=Release -DQUILLARN_TESTS=OFF) ;;
  test)    flags=(-DCMAKE_BUILD_TYPE=Debug -DQUILLARN_SANITIZE=ON -DQUILLARN_WERROR=ON) ;;
  fuzz)    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLARN_TESTS=OFF -DQUILLARN_FUZZ=ON
                  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "build.sh: unknown build '$kind'" >&2; exit 2 ;;
esac
cmake -S . -B "build/$kind" -G Ninja "${flags[@]}" >/dev/null
cmake --build "build/$kind" -j "$jobs"
