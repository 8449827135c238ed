#!/bin/sh
# Sets everything up and runs every test: the layout check of the C++ files,
# the CI build (warnings are errors) with the install checks, a second build
# with AddressSanitizer and UndefinedBehaviorSanitizer, a bounded fuzzing run
# (about a minute), and the Windows build with its tests under Wine, its zip
# and its installer (scripts/build-windows.sh; Qt for Windows is built once
# per machine).
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh

# Layout first: a C++ file that .clang-format would change fails the run
# (scripts/format.sh lays them out).
scripts/format.sh --check

cmake --preset ci
cmake --build --preset ci
ctest --preset ci
scripts/check-install.sh build/ci

cmake --preset asan
cmake --build --preset asan
ctest --preset asan

scripts/fuzz.sh 20

scripts/build-windows.sh
