#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quillmere (an optional photo path opens it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# Only the application and what it links: the tests are built by run-tests.sh.
QUILL_BUILD_TARGETS=Quillmere "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release
exec "$root/build/app/Quillmere" "$@"
