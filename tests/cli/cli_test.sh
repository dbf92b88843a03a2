#!/usr/bin/env bash
# The command-line commands work without a display and never touch an existing database.
set -u
fotodesk="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
total=0
check() {
    total=$((total + 1))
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

# A stored order reprints into a PDF; an unknown number is refused.
"$fotodesk" reprint 1 --pdf "$dir/none.pdf" --data-dir "$dir/shop" >/dev/null 2>&1  # upgrades the schema
sqlite3 "$dir/shop/mydb.mdb" "insert into lsdj(dh,khmc,sj,je,yh,xs) values('20261212093000','O''Brien','2026-12-12 09:30:00','100.00','10','50');
  insert into djmx(dh,ywlb,ywmc,dj,sl,xj) values('20261212093000','数码冲印','6寸','1.50','20','30.00');"
check "reprint writes the PDF" '"$fotodesk" reprint 20261212093000 --pdf "$dir/r.pdf" --data-dir "$dir/shop" && [ -s "$dir/r.pdf" ]'
check "the PDF holds the reprint" 'pdftotext "$dir/r.pdf" - | grep -q "重新打印"'
# The PDF's text layer gives back the characters printed, not look-alike radicals.
sqlite3 "$dir/shop/mydb.mdb" "insert into lsdj(dh,khmc,sj,je,yh,xs) values('20261212093100','户工金面欠寸小方一','2026-12-12 09:31:00','8.00','','8');
  insert into djmx(dh,ywlb,ywmc,dj,sl,xj) values('20261212093100','证件照冲印','一寸(8张)','8.00','1','8.00');"
check "the PDF searches as printed" '"$fotodesk" reprint 20261212093100 --pdf "$dir/s.pdf" --data-dir "$dir/shop" && pdftotext "$dir/s.pdf" - > "$dir/s.txt" && grep -q "客户名称:户工金面欠寸小方一" "$dir/s.txt" && grep -q "金额:8.00" "$dir/s.txt" && grep -q "一寸(8张)" "$dir/s.txt"'
check "an unknown order is refused" '! "$fotodesk" reprint 999 --pdf "$dir/x.pdf" --data-dir "$dir/shop" 2>/dev/null && [ ! -e "$dir/x.pdf" ]'
cp -r "$dir/shop" "$dir/broken" && sqlite3 "$dir/broken/mydb.mdb" "alter table djmx rename to djmx_gone"
"$fotodesk" reprint 20261212093000 --pdf "$dir/b.pdf" --data-dir "$dir/broken" >/dev/null 2>"$dir/b.err"
rc=$?
check "a database that cannot be read is reported, not a crash" '[ $rc -eq 1 ] && grep -q "cannot read order 20261212093000" "$dir/b.err" && [ ! -e "$dir/b.pdf" ]'

# The lock of a running program lives in the data folder: held runs a command while it is taken.
held() { flock -n "$1/RunOnlyOnefotodesk.lock" "${@:2}"; }
check "init leaves a private lock file" '[ "$(stat -c %a "$dir/shop/RunOnlyOnefotodesk.lock")" = 600 ]'
mkdir -p "$dir/busy"
check "init refuses while a program works on the folder" 'held "$dir/busy" "$fotodesk" init --data-dir "$dir/busy" 2>"$dir/busy.err"; [ $? -eq 1 ] && grep -q "程序已经正在运行，不能重复运行！" "$dir/busy.err" && [ ! -e "$dir/busy/mydb.mdb" ]'
check "reprint runs beside the program" 'held "$dir/shop" "$fotodesk" reprint 20261212093000 --pdf "$dir/r2.pdf" --data-dir "$dir/shop" && [ -s "$dir/r2.pdf" ]'

# measure and scan: the core alone, with clear failures.
check "the commands start without Qt" '! ldd "$fotodesk" | grep -q -e libQt6 -e libvips'
printf '\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x02\x01\x01\x2c\x01\x2c\x00\x00\xff\xc0\x00\x0b\x08\x07\xd0\x0b\xb8\x01\x01\x11\x00\xff\xd9' > "$dir/a.jpg"
check "measure measures a JPEG" '"$fotodesk" measure "$dir/a.jpg" | grep -q "25.4000	16.9333	0.043011	ok$"'
check "measure reads other formats through libvips" 'printf "GIF89a\x03\x00\x02\x00\x00\x00\x00,\x00\x00\x00\x00\x03\x00\x02\x00\x00\x02\x02\x04\x01\x00;" > "$dir/b.gif" && "$fotodesk" measure "$dir/b.gif" | grep -q "	3	2	96	96	in	.*ok$"'
check "measure of a missing file fails with a message" '! "$fotodesk" measure "$dir/a.jpg" "$dir/none.jpg" >/dev/null 2>"$dir/m.err" && grep -q "there is no file $dir/none.jpg" "$dir/m.err"'
check "measure of a folder fails with a message" '! "$fotodesk" measure "$dir" >/dev/null 2>"$dir/m2.err" && grep -q "is a folder" "$dir/m2.err"'
mkdir -p "$dir/photos" && cp "$dir/a.jpg" "$dir/photos/3z-a.jpg"
check "scan prices a folder" '"$fotodesk" scan "$dir/photos" --price 35 --data-dir "$dir/shop" | grep -q "25.40	16.93	35.00	1	0.0430	1.51"'
check "scan of a missing folder fails with a message" '! "$fotodesk" scan "$dir/nowhere" --data-dir "$dir/shop" >/dev/null 2>"$dir/s.err" && grep -q "there is no folder" "$dir/s.err"'
check "scan refuses a price that is not a number" '"$fotodesk" scan "$dir/photos" --price abc --data-dir "$dir/shop" >/dev/null 2>"$dir/s2.err"; [ $? -eq 2 ] && grep -q "选项 --price 的值必须是0到99999999.99之间的数字，最多两位小数，不能是 abc" "$dir/s2.err"'
check "scan refuses an unknown processing type" '! "$fotodesk" scan "$dir/photos" --type 没有这种 --data-dir "$dir/shop" >/dev/null 2>"$dir/s3.err" && grep -q "no processing type 没有这种" "$dir/s3.err"'

# One parser for the desktop start and every command: a wrong line is refused with one line
# and the usage (exit 2) before any command runs or a window starts, by either program.
desktop="$(dirname "$fotodesk")/fotodesk-desktop"
mkdir -p "$dir/untouched" "$dir/home"
refused() {
    local program=$1 expected=$2
    shift 2
    HOME="$dir/home" XDG_DATA_HOME="" FOTODESK_DATA_DIR="$dir/untouched" QT_QPA_PLATFORM=offscreen \
        timeout 10 "$program" "$@" </dev/null >"$dir/bad.out" 2>"$dir/bad.err"
    local rc=$?
    [ $rc -eq 2 ] && [ ! -s "$dir/bad.out" ] && [ "$(head -1 "$dir/bad.err")" = "fotodesk: $expected" ] &&
        grep -q "^Usage: fotodesk" "$dir/bad.err" &&
        [ -z "$(find "$dir/untouched" "$dir/home" -mindepth 1)" ] ||
        { echo "  exit $rc: $(head -1 "$dir/bad.err"); left: $(find "$dir/untouched" "$dir/home" -mindepth 1)"; false; }
}
while IFS='|' read -r expected line; do
    eval "arguments=($line)"
    check "fotodesk $line is refused" 'refused "$fotodesk" "$expected" "${arguments[@]}"'
    check "fotodesk-desktop $line is refused" 'refused "$desktop" "$expected" "${arguments[@]}"'
done <<'LINES'
未知的选项 --data-dri|--data-dri "$dir/shop"
未知的选项 --data-dri|--data-dri="$dir/shop"
未知的选项 --subfolder|scan "$dir/photos" --subfolder --data-dir "$dir/shop"
未知的选项 --subfolder|--subfolder scan "$dir/photos"
未知的选项 --bogus|init --bogus
未知的选项 --pfd|reprint 1 --pfd x.pdf --data-dir "$dir/shop"
选项 --data-dir 缺少值（文件夹）|--data-dir
选项 --data-dir 缺少值（文件夹）|--data-dir --help
选项 --data-dir 缺少值（文件夹）|init --data-dir
选项 --pdf 缺少值（PDF文件）|--data-dir "$dir/shop" reprint 1 --pdf
选项 -platform 缺少值|-platform
未知的命令 scna|scna "$dir/photos"
未知的命令 setup|setup --data-dir "$dir/shop"
选项 -platform 只能用于启动桌面程序|measure "$dir/a.jpg" -platform offscreen
命令 reprint 需要选项 --pdf PDF文件|reprint 20261212093000 --data-dir "$dir/shop"
命令 measure 缺少要测量的图像文件|measure
选项 --data-dir 的值不能为空（文件夹）|--data-dir=
选项 --data-dir 的值不能为空（文件夹）|init --data-dir ""
选项 --data-dir 只能给一次|--data-dir "$dir/untouched" init --data-dir "$dir/shop"
选项 --price 只能给一次|scan "$dir/photos" --price 35 --price=36 --data-dir "$dir/shop"
选项 --price 的值必须是0到99999999.99之间的数字，最多两位小数，不能是 0x10|scan "$dir/photos" --price 0x10 --data-dir "$dir/shop"
选项 --price 的值必须是0到99999999.99之间的数字，最多两位小数，不能是 -5|scan "$dir/photos" --price -5 --data-dir "$dir/shop"
选项 --price 的值必须是0到99999999.99之间的数字，最多两位小数，不能是 1e20|scan "$dir/photos" --price=1e20 --data-dir "$dir/shop"
LINES
check "the unknown option is named in the program's words" 'refused "$fotodesk" "未知的选项 --data-dri" --data-dri "$dir/shop" && grep -q -- "--data-dir DIR" "$dir/bad.err"'
check "--help prints the usage and exits 0" '"$fotodesk" --help >"$dir/h.out" 2>"$dir/h.err" && grep -q "^Usage: fotodesk" "$dir/h.out" && [ ! -s "$dir/h.err" ]'
check "-h after a command prints the usage" '"$fotodesk" scan -h | grep -q "^Usage: fotodesk"'
check "fotodesk-desktop --help exits 0" '"$desktop" --help | grep -q "^Usage: fotodesk"'
check "fotodesk-desktop leaves the other commands to fotodesk" '! "$desktop" init --data-dir "$dir/untouched" 2>/dev/null && [ -z "$(ls -A "$dir/untouched")" ]'
check "options before and after scan read the same" '"$fotodesk" --data-dir "$dir/shop" --price 35 scan "$dir/photos" >"$dir/before.out" && "$fotodesk" scan "$dir/photos" --price=35 --data-dir="$dir/shop" >"$dir/after.out" && [ -s "$dir/before.out" ] && cmp -s "$dir/before.out" "$dir/after.out"'
check "options before and after reprint read the same" '"$fotodesk" --data-dir "$dir/shop" --pdf "$dir/p1.pdf" reprint 20261212093000 && "$fotodesk" reprint 20261212093000 --data-dir "$dir/shop" --pdf "$dir/p2.pdf" && [ "$(pdftotext "$dir/p1.pdf" -)" = "$(pdftotext "$dir/p2.pdf" -)" ]'
check "--data-dir before measure is taken and not measured" '"$fotodesk" --data-dir "$dir/shop" measure "$dir/a.jpg" | grep -q "	ok$"'
check "a path after -- that starts with a dash is measured" 'cp "$dir/a.jpg" "$dir/-dash.jpg" && (cd "$dir" && "$fotodesk" measure -- -dash.jpg) | grep -q "^-dash.jpg	.*ok$"'
"$fotodesk" init --data-dir "$dir/qt" >/dev/null
HOME="$dir/home" XDG_DATA_HOME="" timeout 5 "$fotodesk" -platform offscreen --data-dir "$dir/qt" >/dev/null 2>&1
rc=$?
check "Qt's own -platform option reaches the desktop start" '[ $rc -eq 124 ] && grep -q "start, data folder $dir/qt" "$dir/qt/fotodesk.log"'

# A platform Qt cannot find is refused before Qt starts (Qt itself would abort), whether
# -platform or QT_QPA_PLATFORM names it; a name Qt has, with its options, starts.
platform_refused() {
    local expected=$1 fresh
    shift
    fresh=$(mktemp -d "$dir/platform.XXXXXX")
    HOME="$fresh/home" XDG_DATA_HOME="" timeout 10 "$@" --data-dir "$fresh/data" </dev/null \
        >"$dir/p.out" 2>"$dir/p.err"
    local rc=$?
    [ $rc -eq 2 ] && [ "$(cat "$dir/p.err")" = "fotodesk: $expected" ] && [ ! -s "$dir/p.out" ] &&
        [ -z "$(find "$fresh" -mindepth 1)" ] ||
        { echo "  exit $rc: $(head -3 "$dir/p.err"); left: $(find "$fresh" -mindepth 1)"; false; }
}
platforms="$(ls "$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)/platforms" | sed -n "s/^libq\(.*\)\.so$/\1/p" | LC_ALL=C sort -u | awk 'NR > 1 { printf "、" } { printf "%s", $0 }')"
check "-platform nosuch is refused with the platforms there are" 'platform_refused "找不到图形平台插件 nosuch（-platform nosuch），程序无法启动。可用的平台：$platforms。" "$fotodesk" -platform nosuch'
check "fotodesk-desktop --platform=NoSuch:x=1 is refused" 'platform_refused "找不到图形平台插件 nosuch（-platform NoSuch:x=1），程序无法启动。可用的平台：$platforms。" "$desktop" --platform=NoSuch:x=1'
check "QT_QPA_PLATFORM=nosuch is refused" 'QT_QPA_PLATFORM=nosuch platform_refused "找不到图形平台插件 nosuch（QT_QPA_PLATFORM=nosuch），程序无法启动。可用的平台：$platforms。" "$fotodesk"'
check "QT_QPA_PLATFORM=nosuch is refused for reprint too" 'QT_QPA_PLATFORM="nosuch;none" platform_refused "找不到图形平台插件 nosuch、none（QT_QPA_PLATFORM=nosuch;none），程序无法启动。可用的平台：$platforms。" "$fotodesk" reprint 1 --pdf "$dir/none.pdf"'
for platform in "offscreen:fontengine=freetype" "OFFSCREEN" "nosuch;offscreen"; do
    rm -f "$dir/qt/fotodesk.log"
    HOME="$dir/home" XDG_DATA_HOME="" QT_QPA_PLATFORM=nosuch timeout 5 "$fotodesk" -platform "$platform" --data-dir "$dir/qt" >/dev/null 2>&1
    rc=$?
    check "-platform $platform starts" '[ $rc -eq 124 ] && grep -q "start, data folder $dir/qt" "$dir/qt/fotodesk.log"'
done

# The files of the data folder: a folder at the lock's name cannot guard it, so nothing
# starts on the folder; a pipe at a settings file's name is named at the start instead of
# holding it up before the login.
mkdir -p "$dir/lockdir/RunOnlyOnefotodesk.lock"
check "init refuses a folder at the lock's name" '"$fotodesk" init --data-dir "$dir/lockdir" 2>"$dir/ld.err"; [ $? -eq 1 ] && grep -q "RunOnlyOnefotodesk.lock 是一个文件夹，不是普通文件" "$dir/ld.err" && [ ! -e "$dir/lockdir/mydb.mdb" ]'
cp "$dir/qt/mydb.mdb" "$dir/lockdir/"
HOME="$dir/home" XDG_DATA_HOME="" timeout 5 "$fotodesk" -platform offscreen --data-dir "$dir/lockdir" >/dev/null 2>"$dir/ld2.err"
rc=$?
check "the desktop does not start on a folder whose lock is a folder" '[ $rc -ne 0 ] && grep -q "是一个文件夹，不是普通文件，无法确认是否已有本软件在使用这个数据文件夹" "$dir/ld2.err" && [ ! -e "$dir/lockdir/fotodesk.log" ]'
mkdir -p "$dir/piped" && cp "$dir/qt/mydb.mdb" "$dir/piped/" && mkfifo "$dir/piped/fotodesk.ini"
HOME="$dir/home" XDG_DATA_HOME="" timeout 5 "$fotodesk" -platform offscreen --data-dir "$dir/piped" >/dev/null 2>&1
rc=$?
check "a pipe at fotodesk.ini is named at the start" '[ $rc -eq 124 ] && grep -q "message: 设置文件 .*/fotodesk.ini 是一个管道，不是普通文件" "$dir/piped/fotodesk.log" && [ -p "$dir/piped/fotodesk.ini" ]'

# The server commands need [Database] Server in fotodesk.ini; with a test server they set it up
# and copy a folder to it (in a schema of its own), and refuse a second time.
check "init --server without a server says what to set" '! "$fotodesk" init --server --data-dir "$dir/shop" 2>"$dir/i.err" && grep -q "names no server" "$dir/i.err"'
check "copy-to-server without a server says what to set" '! "$fotodesk" copy-to-server --data-dir "$dir/shop" 2>"$dir/c.err" && grep -q "names no server" "$dir/c.err"'
# A Server that the server library cannot read comes back in its account whole, password and
# all: the commands show a fixed text instead. A readable one is shown without its password.
mkdir -p "$dir/badserver" && cp "$dir/shop/mydb.mdb" "$dir/badserver/"
printf '[Database]\r\nServer=postgresql://fotodesk:SecretPw@[::1/postgres\r\n' > "$dir/badserver/fotodesk.ini"
check "init --server never shows an unreadable Server" '! "$fotodesk" init --server --data-dir "$dir/badserver" >"$dir/bs.out" 2>&1 && grep -q "连接串无法读取" "$dir/bs.out" && ! grep -q SecretPw "$dir/bs.out"'
check "copy-to-server never shows an unreadable Server" '! "$fotodesk" copy-to-server --data-dir "$dir/badserver" >"$dir/bc.out" 2>&1 && grep -q "连接串无法读取" "$dir/bc.out" && ! grep -q SecretPw "$dir/bc.out"'
printf '[Database]\r\nServer=postgresql://fotodesk:SecretPw@%%2Fnonexistent-folder/shop\r\n' > "$dir/badserver/fotodesk.ini"
check "init --server names an unreachable server without its password" '! "$fotodesk" init --server --data-dir "$dir/badserver" >"$dir/bu.out" 2>&1 && grep -q "无法连接数据库服务器 .*host=/nonexistent-folder" "$dir/bu.out" && ! grep -q SecretPw "$dir/bu.out"'
# connect_timeout=0 waits for ever in the server library: a server that accepts and never
# answers is given up after 10 s.
if command -v python3 >/dev/null 2>&1; then
    python3 -c 'import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(16)
print(s.getsockname()[1], flush=True)
held = []
while True:
    held.append(s.accept()[0])' > "$dir/silent.port" &
    silent=$!
    for _ in $(seq 50); do [ -s "$dir/silent.port" ] && break; sleep 0.1; done
    printf '[Database]\r\nServer=host=127.0.0.1 port=%s dbname=shop user=desk connect_timeout=0\r\n' "$(cat "$dir/silent.port")" > "$dir/badserver/fotodesk.ini"
    started=$(date +%s)
    timeout 60 "$fotodesk" init --server --data-dir "$dir/badserver" >/dev/null 2>&1
    rc=$?
    waited=$(($(date +%s) - started))
    kill "$silent" 2>/dev/null
    check "init --server gives up on a silent server after 10 s" '[ $rc -eq 1 ] && [ $waited -ge 9 ] && [ $waited -le 13 ]'
fi
if [ -n "${FOTODESK_TEST_PG:-}" ]; then
    schema="fotodesk_cli_$$"
    psql -q "$FOTODESK_TEST_PG" -c "drop schema if exists $schema cascade; create schema $schema" >/dev/null
    server="$FOTODESK_TEST_PG options='-c search_path=$schema'"
    mkdir -p "$dir/counter"
    printf '[Database]\r\nServer=%s\r\n' "$server" > "$dir/counter/fotodesk.ini"
    cp "$dir/counter/fotodesk.ini" "$dir/shop/fotodesk.ini.server"
    check "init --server creates the tables" '"$fotodesk" init --server --data-dir "$dir/counter" >/dev/null && [ "$(psql -Atq "$server" -c "select count(*) from ywkd")" = 26 ]'
    check "init --server refuses a second time" '! "$fotodesk" init --server --data-dir "$dir/counter" 2>/dev/null'
    psql -q "$FOTODESK_TEST_PG" -c "drop schema $schema cascade; create schema $schema" >/dev/null
    cat "$dir/shop/fotodesk.ini.server" >> "$dir/shop/fotodesk.ini"
    check "copy-to-server copies and reports" '"$fotodesk" copy-to-server --data-dir "$dir/shop" > "$dir/copy.out" && grep -q "^lsdj	2$" "$dir/copy.out" && grep -q "total debt before = after: -40.00" "$dir/copy.out"'
    check "the copy is on the server" '[ "$(psql -Atq "$server" -c "select khmc from lsdj where dh='"'"'20261212093000'"'"'")" = "O'"'"'Brien" ]'
    check "a second copy stores nothing" '! "$fotodesk" copy-to-server --data-dir "$dir/shop" >/dev/null 2>&1 && [ "$(psql -Atq "$server" -c "select count(*) from lsdj")" = 2 ]'
    psql -q "$FOTODESK_TEST_PG" -c "drop schema $schema cascade" >/dev/null
fi

# import-legacy: the Access file of an older installation. The fixtures hold no shop's tables,
# so these cases check the report, the refusals and that nothing is written; the import of a
# shop's tables is tested in the core tests.
fixtures="$(dirname "$0")/../../../shared/fixtures/legacy-mdb"
if [ -f "$fixtures/nwind.mdb" ]; then
    nwind="$fixtures/nwind.mdb"
    "$fotodesk" import-legacy "$nwind" --data-dir "$dir/legacy" --dry-run >"$dir/l.out" 2>"$dir/l.err"
    rc=$?
    check "import-legacy of a file that is not a shop's fails" '[ $rc -eq 1 ] && grep -q "没有本软件的数据表" "$dir/l.err"'
    report_equals_mdb_count() {
        local file=$1 out=$2 table expected
        [ "$(grep -c "^表	" "$out")" = "$(mdb-tables -1 "$file" | grep -c .)" ] || return 1
        while IFS= read -r table; do
            expected=$(mdb-count "$file" "$table")
            grep -qxF "表	$table	$expected" "$out" || { echo "  $table: $expected"; return 1; }
        done < <(mdb-tables -1 "$file")
    }
    check "the report lists every table as mdb-count counts it" 'report_equals_mdb_count "$nwind" "$dir/l.out"'
    for f in DateTestDatabase.mdb ASampleDatabase.accdb; do
        "$fotodesk" import-legacy "$fixtures/$f" --data-dir "$dir/legacy" --dry-run >"$dir/l2.out" 2>/dev/null
        check "the report of $f matches mdb-count" 'report_equals_mdb_count "$fixtures/$f" "$dir/l2.out"'
    done
    check "--dry-run writes nothing" '[ ! -e "$dir/legacy" ]'
    sum=$(md5sum < "$dir/shop/mydb.mdb")
    check "import-legacy refuses an existing database without --replace" '! "$fotodesk" import-legacy "$nwind" --data-dir "$dir/shop" >/dev/null 2>"$dir/l3.err" && grep -q -- "--replace" "$dir/l3.err"'
    check "with --replace a file that is not a shop's changes nothing" '! "$fotodesk" import-legacy "$nwind" --data-dir "$dir/shop" --replace >/dev/null 2>&1 && [ "$(md5sum < "$dir/shop/mydb.mdb")" = "$sum" ] && [ ! -e "$dir/shop/bak" ]'
    mkdir -p "$dir/old" && cp "$nwind" "$dir/old/mydb.mdb" && chmod u+w "$dir/old/mydb.mdb"
    jet=$(md5sum < "$nwind")
    check "import-legacy of the folder's own Access file leaves it as it is" '! "$fotodesk" import-legacy "$dir/old/mydb.mdb" --data-dir "$dir/old" >/dev/null 2>&1 && [ "$(md5sum < "$dir/old/mydb.mdb")" = "$jet" ]'
    check "init leaves an Access mydb.mdb alone" '! "$fotodesk" init --data-dir "$dir/old" 2>/dev/null && [ "$(md5sum < "$dir/old/mydb.mdb")" = "$jet" ]'
    check "reprint does not take an Access mydb.mdb for its database" '! "$fotodesk" reprint 1 --pdf "$dir/j.pdf" --data-dir "$dir/old" >/dev/null 2>&1 && [ "$(md5sum < "$dir/old/mydb.mdb")" = "$jet" ]'
    printf 'Standard Jet DB is not in this text' > "$dir/fake.mdb"
    check "a file that is not an Access database is refused" '! "$fotodesk" import-legacy "$dir/fake.mdb" --data-dir "$dir/legacy" 2>"$dir/l4.err" >/dev/null && grep -q "不是Access数据库文件" "$dir/l4.err"'
    head -c 5000 "$nwind" > "$dir/cut.mdb"
    check "a damaged file gets a message and nothing is written" '! "$fotodesk" import-legacy "$dir/cut.mdb" --data-dir "$dir/legacy" 2>"$dir/l5.err" >/dev/null && grep -q "已损坏" "$dir/l5.err" && [ ! -e "$dir/legacy/mydb.mdb" ]'
    check "import-legacy needs a file" '! "$fotodesk" import-legacy --data-dir "$dir/legacy" 2>/dev/null'
    check "the reader starts without Qt" '! ldd "$(dirname "$fotodesk")/fotodesk-mdb-reader" | grep -q libQt6'
else
    echo "skipped: import-legacy (no fixtures at $fixtures)"
fi

passed=$((total - failures))
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
