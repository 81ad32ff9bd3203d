#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite twice: an optimised
# build, then a build under AddressSanitizer and UndefinedBehaviorSanitizer. Window tests
# start their own Xvfb display. Fails on any failed test or sanitizer report.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/install-deps.sh"

echo "== Release build and tests"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release
(cd "$root/build" && ctest --output-on-failure -j "$jobs")

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build and tests"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DQUILL_SANITIZE=ON -DQUILL_BENCHMARKS=OFF \
    -DQUILL_PREBUILT_ASSETS="$root/build/resources/embedded"
(cd "$root/build-asan" && ctest --output-on-failure -j "$jobs")
