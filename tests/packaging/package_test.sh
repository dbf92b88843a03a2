#!/usr/bin/env bash
# Installs the build into a staging folder and checks what a package holds; then makes the
# Debian package, unpacks it into a staging root and starts the program from there.
# Usage: package_test.sh BUILD_DIR
set -uo pipefail
build=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
passed=0
failed=0

check() {
    if eval "$2"; then
        passed=$((passed + 1))
    else
        echo "FAILED: $1"
        failed=$((failed + 1))
    fi
}

DESTDIR="$dir/stage" cmake --install "$build" --prefix /usr >"$dir/install.log" 2>&1
check "install into a staging folder" '[ $? -eq 0 ] || [ -x "$dir/stage/usr/bin/fotodesk" ]'
for f in usr/bin/fotodesk usr/bin/fotodesk-desktop usr/bin/fotodesk-vips.so usr/bin/fotodesk-mdb-reader \
    usr/share/applications/org.fotodesk.fotodesk.desktop \
    usr/share/metainfo/org.fotodesk.fotodesk.metainfo.xml \
    usr/share/icons/hicolor/128x128/apps/org.fotodesk.fotodesk.png \
    usr/share/fotodesk/initial-database.sql \
    usr/share/doc/fotodesk/使用说明.md usr/share/doc/fotodesk/manual/main-window.png; do
    check "installs $f" '[ -s "$dir/stage/$f" ]'
done
check "the desktop entry is valid" \
    'desktop-file-validate "$dir/stage/usr/share/applications/org.fotodesk.fotodesk.desktop"'
check "the desktop entry has the Chinese name" \
    'grep -q "^Name\[zh_CN\]=明图影楼冲印开单软件$" "$dir/stage/usr/share/applications/org.fotodesk.fotodesk.desktop"'
check "the AppStream metainfo is valid" \
    'appstreamcli validate --no-net "$dir/stage/usr/share/metainfo/org.fotodesk.fotodesk.metainfo.xml" >/dev/null'

(cd "$build" && cpack -G DEB -B "$dir/deb" >"$dir/cpack.log" 2>&1)
deb=$(ls "$dir"/deb/*.deb 2>/dev/null | head -1)
check "cpack makes a .deb" '[ -n "$deb" ] || { cat "$dir/cpack.log"; false; }'
if [ -n "$deb" ]; then
    dpkg-deb -f "$deb" Depends >"$dir/depends"
    for dependency in libqt6widgets6 libqt6charts6 libsqlite3 libsodium libvips libcairo2 libpango-1.0 libmdb3 fonts-noto-cjk qt6-translations-l10n; do
        check "the package depends on $dependency" 'grep -q "$dependency" "$dir/depends"'
    done
    dpkg-deb -x "$deb" "$dir/root"
    check "the packaged Access reader starts" \
        '{ "$dir/root/usr/bin/fotodesk-mdb-reader" 2>&1; true; } | grep -q "^usage: fotodesk-mdb-reader"'
    check "the packaged program starts" \
        '"$dir/root/usr/bin/fotodesk" --version | grep -q "^fotodesk "'
    # An installed program keeps its data in the user's data folder, made at the first start.
    mkdir -p "$dir/home"
    HOME="$dir/home" XDG_DATA_HOME="" QT_QPA_PLATFORM=offscreen timeout 5 \
        "$dir/root/usr/bin/fotodesk" >/dev/null 2>&1
    check "the first start makes ~/.local/share/fotodesk with the database" \
        '[ -s "$dir/home/.local/share/fotodesk/mydb.mdb" ]'
    check "nothing is written beside the installed program" \
        '[ ! -e "$dir/root/usr/bin/mydb.mdb" ]'
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
