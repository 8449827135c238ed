#!/bin/sh
# Sets everything up and runs every test, the Windows build's under Wine
# too; the usage below says what it runs.
set -eu
usage() {
    cat <<'USAGE'
usage: scripts/test.sh [--no-windows]

Installs the missing Debian packages (packages.txt) and runs every test:
  - the layout of the C++ files (scripts/format.sh --check);
  - the ci build (warnings are errors), all its tests (ctest --preset ci,
    the long stress, monkey, desktop and accessibility ones too) and the
    install checks (scripts/check-install.sh);
  - the asan build (AddressSanitizer, UndefinedBehaviorSanitizer) and all
    its tests (ctest --preset asan);
  - a bounded fuzzing run of about a minute (scripts/fuzz.sh 20);
  - the Windows build (scripts/build-windows.sh): it installs
    packages-windows.txt, enables Debian's source packages in apt's
    sources when none are, builds Qt for Windows once per machine, runs the
    Windows tests under Wine and writes the zip and the installer to dist/.
About 30 minutes on a new machine.

  --no-windows  everything but the Windows build: the Linux-only loop
  -h, --help    this text
USAGE
}
windows=true
for arg in "$@"; do
    case $arg in
        --no-windows) windows=false ;;
        -h|--help) usage; exit 0 ;;
        *) usage >&2; exit 2 ;;
    esac
done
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

if $windows; then
    scripts/build-windows.sh
fi
