#!/usr/bin/env bash
# Sets up, builds and starts the Pelbrook editor. Arguments go to Pelbrook.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$top/build"
exec "$top/build/Pelbrook" "$@"
