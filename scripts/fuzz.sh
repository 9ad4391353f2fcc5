#!/usr/bin/env bash
# Fuzzes the picture decoder with libFuzzer:   scripts/fuzz.sh [SECONDS]
# (default 60). Builds with clang in build-fuzz/; the seed corpus is
# tests/fuzz/corpus, new inputs go to build-fuzz/corpus, crashes to build-fuzz/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/jobs.sh"
. "$here/scripts/packages.sh"
ensure_packages "${build_packages[@]}"
ensure_fuzz_packages
seconds="${1:-60}"
build="$here/build-fuzz"
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DAFZ_FUZZ=ON -DAFZ_SANITIZE=address,undefined -DAFZ_TESTS=OFF -DAFZ_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target decoder_fuzz >/dev/null
mkdir -p "$build/corpus"
cd "$build"
./tests/fuzz/decoder_fuzz -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
  corpus "$here/tests/fuzz/corpus" 2>&1 | tail -n 12
