#!/usr/bin/env bash
# Builds everything and runs every test, in stages: the unit tests; the
# picture tool against netpbm, ImageMagick, ansilove and ffmpeg and the real
# program under Xvfb; the Debian package, and that it builds bit for bit the
# same twice; the web page in headless Chromium and firefox-esr; the Windows
# program under Wine; a minute of fuzzing the picture decoder and the art readers; and the tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer.
#   ./test.sh          all of it
#   ./test.sh quick    the plain build's tests only: no package, page, Windows,
#                      fuzzing or sanitizer stage, and none of their installs
#   JOBS=N ./test.sh   N parallel jobs (default: every core)
# Each stage prints one line; its whole output goes to build/logs/STAGE.log.
# The last line counts every stage's tests: "N passed, N failed".
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/scripts/jobs.sh"
. "$here/scripts/packages.sh"
. "$here/scripts/stages.sh"
quick=""
case "${1:-}" in
  "") ;;
  quick) quick=1 ;;
  *) echo "usage: ./test.sh [quick]" >&2; exit 2 ;;
esac

needed=("${build_packages[@]}" libx11-dev xvfb xauth xdotool imagemagick netpbm bc procps dpkg-dev file
  time valgrind ansilove ffmpeg python3 git)
if [ -z "$quick" ]; then
  # The package's test (Debian's checks, and the page it carries in Chromium),
  # the page's browsers, the Windows build and Wine, and the fuzzer's clang.
  needed+=(lintian chromium firefox-esr nginx-light "${web_packages[@]}" g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    zip wine wine64 "${fuzz_packages[@]}")
fi
# All in one install, so that its one line tells the whole count and size first.
ensure_packages "${needed[@]}" || exit 1

# build DIR CMAKE-ARGS...: configures and builds one tree.
build() { cmake -S "$here" -B "$1" "${@:2}" && cmake --build "$1" -j"$jobs"; }
tests() { ctest --test-dir "$1" --output-on-failure -j"$jobs" "${@:2}"; }

echo "af-zirud's tests, $jobs jobs; logs in $stage_logs"
if stage "Build" build build "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAFZ_WEB_TESTS=ON -DAFZ_WINDOWS_TESTS=ON; then
  stage "Unit tests" unit tests "$here/build" -L unit
  stage "Tool interop and end-to-end tests" programs tests "$here/build" -L 'interop|e2e'
  [ -n "$quick" ] || stage "Debian package: install, run, reproducible" package tests "$here/build" -L package
else
  skip "Tests" "the build failed"
fi
if [ -n "$quick" ]; then
  stages_summary
  exit
fi

if stage "Web page: build" web-build "$here/web.sh" "$here/build-web/page"; then
  stage "Web page in Chromium and firefox-esr" web tests "$here/build" -L web
else
  skip "Web page tests" "the page did not build"
fi

if stage "Windows program: build" windows-build "$here/windows.sh" "$here/build-windows/out"; then
  stage "Windows program under Wine" wine tests "$here/build" -L windows
else
  skip "Windows program under Wine" "the program did not build"
fi

stage "Fuzzing the decoder and the art readers, 60 s" fuzz "$here/scripts/fuzz.sh" 60

# The leak checker's suppressions, where the cases run as another user can
# read them too (a checkout may be closed to other users).
lsan_supp="$(mktemp)" || exit 1
trap 'rm -f "$lsan_supp"' EXIT
cp "$here/tests/lsan.supp" "$lsan_supp" && chmod 644 "$lsan_supp" || exit 1
# The package's tests build a Release tree of their own, so the sanitizers
# would test nothing new there.
if stage "Sanitizer build" asan-build build "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug \
     -DAFZ_SANITIZE=address,undefined -DAFZ_BENCH=OFF; then
  LSAN_OPTIONS="suppressions=$lsan_supp:print_suppressions=0" \
    stage "Tests under AddressSanitizer and UBSan" asan tests "$here/build-asan" -LE package
else
  skip "Tests under the sanitizers" "the sanitizer build failed"
fi
stages_summary
