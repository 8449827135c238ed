#!/bin/sh
# Installs a configured build into a staging folder and builds its .deb,
# then checks that both hold what a Debian desktop program ships and that
# the .deb depends on the runtime packages it really needs.
#   scripts/check-install.sh [BUILD_DIR]     (default build/ci)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/ci}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

fail() { echo "check-install: $*" >&2; exit 1; }

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
expected="
usr/bin/kvcalc
usr/bin/kvcalc-cli
usr/bin/kvcalc-iec
usr/share/applications/cn.qingyu.KvCalc.desktop
usr/share/applications/cn.qingyu.KvCalc.Iec.desktop
usr/share/metainfo/cn.qingyu.KvCalc.metainfo.xml
usr/share/metainfo/cn.qingyu.KvCalc.Iec.metainfo.xml
usr/share/mime/packages/cn.qingyu.KvCalc.Iec.xml
usr/share/icons/hicolor/32x32/apps/cn.qingyu.KvCalc.png
usr/share/icons/hicolor/256x256/apps/cn.qingyu.KvCalc.png
usr/share/icons/hicolor/scalable/apps/cn.qingyu.KvCalc.svg
"
for f in $expected; do
    [ -e "$stage/$f" ] || fail "not installed: /$f"
done
for app in cn.qingyu.KvCalc cn.qingyu.KvCalc.Iec; do
    desktop-file-validate "$stage/usr/share/applications/$app.desktop"
    appstreamcli validate --no-net "$stage/usr/share/metainfo/$app.metainfo.xml"
    icon=$(sed -n 's/^Icon=//p' "$stage/usr/share/applications/$app.desktop")
    [ -e "$stage/usr/share/icons/hicolor/256x256/apps/$icon.png" ] || fail "$app.desktop names an icon that is not installed: $icon"
done
packaging/check_mime.sh "$stage/usr/share/mime/packages/cn.qingyu.KvCalc.Iec.xml" \
    "$stage/usr/share/applications/cn.qingyu.KvCalc.Iec.desktop" >/dev/null || fail "the installed project file type is wrong"
"$stage/usr/bin/kvcalc-cli" olkv p1=600 p2=400 q=25 r=1 | grep -qx '17.68' || fail "installed kvcalc-cli gives a wrong result"
# Qt's Chinese texts travel inside the program, as a resource named for the
# catalogue (rcc stores the names in UTF-16).
carries_translation() {
    python3 -c 'import sys; sys.exit("qtbase_zh_CN.qm".encode("utf-16-be") not in open(sys.argv[1], "rb").read())' "$1"
}
for program in kvcalc kvcalc-iec; do
    carries_translation "$stage/usr/bin/$program" || fail "installed $program lacks Qt's Chinese translation"
done
echo "installed files:"
(cd "$stage" && find . -type f | sort)

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/kvcalc_*.deb | head -n 1)
echo "package $deb:"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
contents=$(dpkg-deb --contents "$deb")
echo "$contents"
depends=$(dpkg-deb --field "$deb" Depends)
for need in libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo libstdc++6 libc6 fonts-wqy-microhei fonts-dejavu-core qt6-qpa-plugins; do
    echo "$depends" | grep -q "$need" || fail ".deb does not depend on $need: $depends"
done
for f in $expected; do
    echo "$contents" | grep -q " \./$f\$" || fail ".deb lacks /$f"
done
dpkg-deb -x "$deb" "$stage/deb"
for program in kvcalc kvcalc-iec; do
    carries_translation "$stage/deb/usr/bin/$program" || fail "the .deb's $program lacks Qt's Chinese translation"
done
echo "check-install: ok"
