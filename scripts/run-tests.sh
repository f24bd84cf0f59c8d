#!/usr/bin/env bash
# Sets up, builds and runs every test. Set BUILD_DIR and CMAKE_ARGS to build
# elsewhere or differently (CI uses this for the sanitizer build).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${BUILD_DIR:-$top/build}
"$top/scripts/setup.sh" --tests
# shellcheck disable=SC2086
"$top/scripts/build.sh" "$dir" ${CMAKE_ARGS:-}
cd "$dir"
ctest --output-on-failure -j "$(nproc)" --timeout 300
