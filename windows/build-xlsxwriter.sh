#!/bin/sh
# Builds libxlsxwriter for x86_64-w64-mingw32 from Debian's source package,
# a static library over Debian's MinGW zlib (libz-mingw-w64-dev), for the
# command-line tool's spreadsheet export.
#
#   windows/build-xlsxwriter.sh CACHE_ROOT   prints the prefix folder it made or found
#
# Apart from Qt's (windows/build-deps.sh) so that a change here never
# rebuilds Qt: the prefix is CACHE_ROOT/xlsxwriter-<key>, the key a hash of
# the source and zlib versions, the compiler's version, the toolchain file,
# the options below and the recipe's number (raise it when a change to the
# steps changes what they build). A build stopped halfway leaves no prefix
# behind; two runs at once wait for each other.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
root=$1
jobs=${KVCALC_WINDOWS_JOBS:-$(nproc)}
[ "$jobs" -gt 12 ] && jobs=12
toolchain=$here/cmake/mingw-w64-x86_64.cmake
zlib=/usr/x86_64-w64-mingw32/lib/libz.a

# The source's version: a binary rebuild's (1.1.4-2+b1) names no source.
version() { dpkg-query -W -f='${source:Version}' "$1"; }
xlsx_version=$(version libxlsxwriter-dev)
zlib_version=$(version libz-mingw-w64-dev)

recipe=1
# Static, with its own minizip and MD5; the locale-independent number
# writer, so that a user's decimal comma never reaches the sheet's XML.
options="-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
 -DUSE_SYSTEM_MINIZIP=OFF -DUSE_DTOA_LIBRARY=ON"

key=$( {
    echo "libxlsxwriter $xlsx_version zlib $zlib_version"
    ${KVCALC_MINGW:-x86_64-w64-mingw32}-gcc-posix --version | head -1
    echo "recipe $recipe $options"
    cat "$toolchain"
} | sha256sum | cut -c1-16)
prefix=$root/xlsxwriter-$key

mkdir -p "$root"
exec 9>"$root/.lock-xlsxwriter"
flock 9
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

log() { echo "build-xlsxwriter: $*" >&2; }
work=$root/xlsxwriter-$key.work
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
cd "$work"

log "fetching the source of libxlsxwriter $xlsx_version"
apt-get source -qq "libxlsxwriter=$xlsx_version" >/dev/null 2>&1 ||
    apt-get source "libxlsxwriter=$xlsx_version" >&2
src=$(find . -maxdepth 1 -type d -name 'libxlsxwriter-*' | head -1)

log "building libxlsxwriter"
# The static zlib by name: the import library beside it would tie the
# program to a zlib1.dll.
# shellcheck disable=SC2086
cmake -S "$src" -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include -DZLIB_LIBRARY="$zlib" \
    $options >build.log 2>&1 || { cat build.log >&2; exit 1; }
cmake --build build -j "$jobs" >>build.log 2>&1 || { tail -50 build.log >&2; exit 1; }
cmake --install build >>build.log 2>&1

cd "$root"
rm -rf "$work"
touch "$prefix/.complete"
log "done: $prefix"
echo "$prefix"
