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
# Wine's own faces (Tahoma, Courier, ...) from fonts-wine, where Wine looks
# for them; Debian's wineboot leaves the folder empty. Wine's bitmap "MS Sans
# Serif" is left out: at 8 points it picks its 16-pixel size where Windows
# draws a 13-pixel line, so the window would be laid out for another font.
# Without it, the face stands in as on a Windows lacking it: "Microsoft Sans
# Serif", here the host's DejaVu Sans of the same line height.
for font in /usr/share/wine/fonts/*; do
    case ${font##*/} in sserif*) continue ;; esac
    [ -e "$prefix/drive_c/windows/Fonts/${font##*/}" ] || ln -s "$font" "$prefix/drive_c/windows/Fonts/"
done
# The Chinese user-interface faces of Windows, which Wine does not ship,
# are the host's WenQuanYi Micro Hei (fonts-wqy-microhei), under their own
# names as programs enumerate them.
replace() {
    "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$1" /t REG_SZ /d "$2" /f >/dev/null 2>&1
}
for face in "Microsoft YaHei" "Microsoft YaHei UI" "SimSun" "NSimSun"; do
    replace "$face" "WenQuanYi Micro Hei"
done
replace "Microsoft Sans Serif" "DejaVu Sans"
/usr/lib/wine/wineserver -w 2>/dev/null || wineserver -w 2>/dev/null || true
