#!/bin/sh
# Sets everything up, builds, and opens the calculator's window.
# Without a display, run it under a virtual one: xvfb-run -a scripts/run.sh
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run: no display; use 'xvfb-run -a scripts/run.sh', or the command-line tool:" >&2
    echo "  build/release/cli/kvcalc-cli olkv p1=600 p2=400 q=25 r=1" >&2
    exit 1
fi
exec build/release/ui/kvcalc
