#!/bin/sh
# Makes a fresh Wine prefix for the Windows tests: quietly, without the
# Mono and Gecko installers, with Chinese fonts from the host standing in
# for the faces of a Chinese Windows, and the user's regional settings at
# their defaults.
#
#   windows/make-wine-prefix.sh PREFIX
set -eu
prefix=$1
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$prefix"
# Two makers at once (ctest runs tests in parallel) would both boot it.
exec 8>"$prefix.lock"
flock 8
[ -f "$prefix/system.reg" ] && exit 0
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
"$wine" wineboot --init >/dev/null 2>&1
# The Chinese user-interface faces of Windows, which Wine does not ship,
# are the host's WenQuanYi Micro Hei (fonts-wqy-microhei).
for face in "Microsoft YaHei" "Microsoft YaHei UI" "SimSun" "NSimSun"; do
    "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
        /v "$face" /t REG_SZ /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
done
/usr/lib/wine/wineserver -w 2>/dev/null || wineserver -w 2>/dev/null || true
