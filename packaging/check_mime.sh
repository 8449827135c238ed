#!/bin/sh
# The project file type as a desktop finds it: the MIME package built into
# a database of its own (update-mime-database, in a temporary prefix) names
# *.kvproj application/x-kvcalc-project with its English and Chinese
# comments, and the sizing window's entry opens that type with a file.
#   packaging/check_mime.sh MIME_PACKAGE.xml DESKTOP_ENTRY
set -eu
package=$1
entry=$2
type=application/x-kvcalc-project
fail() { echo "check_mime: $*" >&2; exit 1; }

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
mkdir -p "$prefix/mime/packages"
cp "$package" "$prefix/mime/packages/"
XDG_DATA_HOME=$prefix update-mime-database "$prefix/mime" || fail "update-mime-database refused $package"
[ -e "$prefix/mime/$type.xml" ] || fail "the database has no $type"
grep -q "^50:$type:\*\.kvproj\$" "$prefix/mime/globs2" || fail "*.kvproj is not $type in globs2"
grep -q '<comment>Kv calculator project</comment>' "$prefix/mime/$type.xml" || fail "no English comment"
grep -q '<comment xml:lang="zh_CN">' "$prefix/mime/$type.xml" || fail "no Chinese comment"
if command -v xdg-mime >/dev/null 2>&1 && command -v mimetype >/dev/null 2>&1; then
    # xdg-mime asks File::MimeInfo's mimetype, which reads XDG_DATA_HOME.
    touch "$prefix/example.kvproj"
    found=$(XDG_DATA_HOME=$prefix XDG_DATA_DIRS=/usr/share xdg-mime query filetype "$prefix/example.kvproj")
    [ "$found" = "$type" ] || fail "xdg-mime takes example.kvproj for $found"
fi

desktop-file-validate "$entry"
grep -qx "MimeType=$type;" "$entry" || fail "$entry does not open $type"
grep -q '^Exec=.* %f$' "$entry" || fail "$entry does not pass the file to the program"
echo "check_mime: ok"
