#!/usr/bin/env bash
# Sets up, builds and starts the Pelbrook editor. Arguments go to Pelbrook.
# Only the program and what it needs are built, not the tests or benchmarks.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$top/build

# The editor needs a display; say so before spending time on building.
# "-r" (headless) and the usage text need none.
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
	echo "run-editor.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)," >&2
	echo "so the editor window cannot open. Run it in a desktop session, under" >&2
	echo "xvfb-run, or use \"scripts/run-editor.sh -r\" for the headless mode." >&2
	exit 1
fi

"$top/scripts/setup.sh"
if [ ! -f "$dir/build.ninja" ]; then
	cmake -S "$top" -B "$dir" -G Ninja >/dev/null
fi
cmake --build "$dir" --target Pelbrook
exec "$dir/Pelbrook" "$@"
