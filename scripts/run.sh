#!/bin/sh
# Sets everything up, builds, and runs the command-line tool on the first
# liquid example (old formula: P1 600 kPa, P2 400 kPa, Q 25 m3/h, r 1 g/cm3).
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
exec build/release/cli/kvcalc-cli olkv p1=600 p2=400 q=25 r=1
