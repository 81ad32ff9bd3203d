#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite twice: an optimised
# build, then a build under AddressSanitizer and UndefinedBehaviorSanitizer. Window tests
# start their own Xvfb display. Then builds every fuzz target and seed writer with clang,
# writes the seeds and fuzzes each target for a few seconds (scripts/fuzz.sh), so a change
# that breaks a target's build or run is seen when it lands. Fails on any failed test or
# sanitizer report, on any fuzz target that did not build or run and on any finding.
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

echo "== Fuzz targets: built with clang, seeds written, each fuzzed for a few seconds"
# The embedded assets come from the optimised build above; the fuzz logs are capped smaller
# than for a long run, as no finding here needs more than its report.
BUILD_JOBS=$jobs FUZZ_LOG_MB=8 "$root/scripts/fuzz.sh" 10 "$jobs"
