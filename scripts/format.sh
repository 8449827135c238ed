#!/bin/sh
# Formats every C++ source that git tracks by .clang-format, in place; with
# --check, changes nothing and fails, naming the files, when any of them is
# not formatted.
#   scripts/format.sh [--check]
set -eu
cd "$(dirname "$0")/.."
check=false
case "${1:-}" in
    --check) check=true ;;
    "") ;;
    *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

# Debian 12's clang-format is version 14; another version lays some lines
# out differently, so that one is asked for by name where it is installed.
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
    echo "format: clang-format is not installed (scripts/setup.sh installs it)" >&2
    exit 2
fi

files=$(git ls-files '*.cpp' '*.h')
if ! $check; then
    # shellcheck disable=SC2086
    exec "$format" -i --style=file $files
fi

bad=""
for file in $files; do
    "$format" --dry-run --Werror --style=file "$file" >/dev/null 2>&1 || bad="$bad $file"
done
if [ -n "$bad" ]; then
    echo "format: these files are not formatted by .clang-format:" >&2
    for file in $bad; do echo "  $file" >&2; done
    echo "format: run scripts/format.sh (or cmake --build <dir> --target format) and commit the result" >&2
    exit 1
fi
echo "format: every C++ file is formatted"
