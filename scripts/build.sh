#!/usr/bin/env bash
# build.sh <build-folder> [extra cmake arguments...]: configures (once) and builds everything;
# with QUILL_BUILD_TARGETS set (names separated by spaces), only those targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$1"; shift
cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
# shellcheck disable=SC2086
cmake --build "$dir" ${QUILL_BUILD_TARGETS:+--target $QUILL_BUILD_TARGETS}
