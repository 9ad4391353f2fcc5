#!/usr/bin/env bash
# Fuzzes with libFuzzer:   scripts/fuzz.sh [SECONDS]   (default 60)
# half the time the picture decoder (decoder_fuzz), half the art readers
# (art_fuzz, SAUCE and the art layout). Builds with clang in build-fuzz/; the
# seed corpora are tests/fuzz/corpus and the art fixtures, new inputs go to
# build-fuzz/corpus/TARGET, crashes to build-fuzz/.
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
cmake --build "$build" -j"$jobs" --target decoder_fuzz art_fuzz >/dev/null
cd "$build"
# Picture files are small; art runs to its layout's windows and codes.
fuzz() {  # TARGET MAXLEN SEED...
  local target="$1" maxlen="$2"
  shift 2
  mkdir -p "corpus/$target"
  echo "$target:"
  "./tests/fuzz/$target" -max_total_time="$((seconds / 2))" -max_len="$maxlen" -print_final_stats=1 \
    "corpus/$target" "$@" 2>&1 | tail -n 12
}
fuzz decoder_fuzz 8192 "$here/tests/fuzz/corpus"
fuzz art_fuzz 65536 "$build/tests/fuzz/artcorpus/shown" "$build/tests/fuzz/artcorpus/hostile"
