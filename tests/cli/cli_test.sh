#!/usr/bin/env bash
# The command-line commands work without a display and never touch an existing database.
set -u
fotodesk="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
check() {
    if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}
unset DISPLAY WAYLAND_DISPLAY FOTODESK_DATA_DIR

check "--version" '"$fotodesk" --version | grep -q "^fotodesk 2.81$"'
check "--help" '"$fotodesk" --help | grep -q "fotodesk init"'
check "init creates the database" '"$fotodesk" init --data-dir "$dir/shop" >/dev/null && [ -s "$dir/shop/mydb.mdb" ]'
check "the database is private" '[ "$(stat -c %a "$dir/shop/mydb.mdb")" = 600 ]'
check "init writes fotodesk.ini" 'grep -q "AdminInitialPassword=888" "$dir/shop/fotodesk.ini"'
sum=$(md5sum < "$dir/shop/mydb.mdb")
check "init refuses an existing database" '! "$fotodesk" init --data-dir "$dir/shop" 2>/dev/null'
check "the existing database is untouched" '[ "$(md5sum < "$dir/shop/mydb.mdb")" = "$sum" ]'

mkdir -p "$dir/env"
check "FOTODESK_DATA_DIR names the folder" 'FOTODESK_DATA_DIR="$dir/env" "$fotodesk" init >/dev/null && [ -s "$dir/env/mydb.mdb" ]'
check "unknown init argument is refused" '! "$fotodesk" init --bogus 2>/dev/null'

passed=$((9 - failures))
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
