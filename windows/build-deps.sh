#!/bin/sh
# Builds what the Windows build links against, for x86_64-w64-mingw32, from
# Debian's own sources: Qt (Core, Gui, Widgets, PrintSupport, Test and the
# windows platform plugin; shared, release) and libjpeg-turbo (static), plus
# GoogleTest from /usr/src/googletest and CLI11's header.
#
#   windows/build-deps.sh CACHE_ROOT     prints the prefix folder it made or found
#
# The prefix is CACHE_ROOT/<key>, the key a hash of the source versions, the
# compiler's version, the toolchain file, the options below and the recipe's
# number (raise it when a change to the steps changes what they build), so a
# machine builds Qt
# once and every later run, CI's included, takes it from the cache. A build
# stopped halfway leaves no prefix behind; two runs at once wait for each other.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
root=$1
jobs=${KVCALC_WINDOWS_JOBS:-$(nproc)}
[ "$jobs" -gt 12 ] && jobs=12
toolchain=$here/cmake/mingw-w64-x86_64.cmake

version() { dpkg-query -W -f='${Version}' "$1"; }
qt_version=$(version qt6-base-dev-tools)
jpeg_version=$(version libjpeg62-turbo-dev)

recipe=1
qt_options="-DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release
 -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
 -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_dbus=OFF -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF
 -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF -DFEATURE_jpeg=OFF
 -DFEATURE_tabletevent=OFF -DFEATURE_fontconfig=OFF
 -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF
 -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
 -DFEATURE_system_doubleconversion=OFF"
jpeg_options="-DCMAKE_BUILD_TYPE=Release -DENABLE_SHARED=OFF -DENABLE_STATIC=ON
 -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON"

key=$( {
    echo "qt6-base $qt_version libjpeg-turbo $jpeg_version"
    echo "googletest $(version googletest) cli11 $(version libcli11-dev)"
    ${KVCALC_MINGW:-x86_64-w64-mingw32}-g++-posix --version | head -1
    echo "recipe $recipe $qt_options $jpeg_options"
    cat "$toolchain"
} | sha256sum | cut -c1-16)
prefix=$root/$key

mkdir -p "$root"
exec 9>"$root/.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

log() { echo "build-deps: $*" >&2; }
work=$root/$key.work
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
cd "$work"

log "fetching the sources of qt6-base $qt_version and libjpeg-turbo $jpeg_version"
apt-get source -qq "qt6-base=$qt_version" "libjpeg-turbo=$jpeg_version" >/dev/null 2>&1 ||
    apt-get source "qt6-base=$qt_version" "libjpeg-turbo=$jpeg_version" >&2
qt_src=$(find . -maxdepth 1 -type d -name 'qt6-base-*' | head -1)
jpeg_src=$(find . -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -1)

log "building libjpeg-turbo"
# shellcheck disable=SC2086
cmake -S "$jpeg_src" -B jpeg-build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" $jpeg_options >jpeg.log 2>&1 || { cat jpeg.log >&2; exit 1; }
cmake --build jpeg-build -j "$jobs" >>jpeg.log 2>&1 || { tail -50 jpeg.log >&2; exit 1; }
cmake --install jpeg-build >>jpeg.log 2>&1

log "building GoogleTest"
cmake -S /usr/src/googletest -B gtest-build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -Dgtest_disable_pthreads=OFF \
    >gtest.log 2>&1 || { cat gtest.log >&2; exit 1; }
cmake --build gtest-build -j "$jobs" >>gtest.log 2>&1 || { tail -50 gtest.log >&2; exit 1; }
cmake --install gtest-build >>gtest.log 2>&1

log "copying CLI11"
mkdir -p "$prefix/include" "$prefix/share/cmake"
cp -r /usr/include/CLI "$prefix/include/"
cp -r /usr/share/cmake/CLI11 "$prefix/share/cmake/"

log "building Qt with $jobs jobs (about 50 CPU-minutes)"
# The dfsg tarball lacks the Wacom tablet headers; tablet events are not used.
# shellcheck disable=SC2086
cmake -S "$qt_src" -B qt-build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake \
    -DCMAKE_INSTALL_PREFIX="$prefix" $qt_options \
    >qt.log 2>&1 || { tail -80 qt.log >&2; exit 1; }
cmake --build qt-build -j "$jobs" >>qt.log 2>&1 || { grep -B5 -A20 'FAILED' qt.log | head -80 >&2; exit 1; }
cmake --install qt-build >>qt.log 2>&1

cd "$root"
rm -rf "$work"
touch "$prefix/.complete"
log "done: $prefix"
echo "$prefix"
