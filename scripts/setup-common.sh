# Shared by scripts/run and scripts/test: installs what is missing and builds into build/;
# for scripts/test also the format check and the sanitizer tree build-asan/.

FOTODESK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
FOTODESK_BUILD="$FOTODESK_ROOT/build"
FOTODESK_ASAN_BUILD="$FOTODESK_ROOT/build-asan"

# Debian 12 packages the build, the program and the tests need.
FOTODESK_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libgl1-mesa-dev
    libsqlite3-dev libsodium-dev libgtest-dev libicu-dev
    libvips-dev libvips-tools libjpeg62-turbo-dev libxlsxwriter-dev libcairo2-dev libpango1.0-dev
    mdbtools-dev mdbtools
    qt6-translations-l10n fonts-noto-cjk xvfb xauth dbus-daemon poppler-utils sqlite3
    appstream desktop-file-utils clang-format
    libpq-dev postgresql postgresql-client
)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "fotodesk: installing packages needs root or sudo: $*" >&2
        return 1
    fi
}

install_missing_packages() {
    local missing=()
    local pkg
    for pkg in "${FOTODESK_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "fotodesk: installing ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

# Builds into build/ (RelWithDebInfo); further arguments go to CMake's configure step.
build_fotodesk() {
    cmake -S "$FOTODESK_ROOT" -B "$FOTODESK_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$FOTODESK_BUILD" --parallel "$(nproc)"
}


# Fails when a tracked C++ file differs from what clang-format makes of it with .clang-format,
# naming the files; `clang-format -i FILE` fixes one.
check_formatting() {
    local files
    mapfile -t files < <(git -C "$FOTODESK_ROOT" ls-files -- '*.cpp' '*.h')
    (cd "$FOTODESK_ROOT" && clang-format --dry-run --Werror "${files[@]}")
}

# Builds the core tests (and the Access reader they start) into build-asan/ with the address
# and undefined behaviour sanitizers, at -O1 so that the tree costs less than the main one.
# Further arguments go to CMake's configure step.
build_sanitized_core_tests() {
    cmake -S "$FOTODESK_ROOT" -B "$FOTODESK_ASAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DFOTODESK_SANITIZE=ON "$@"
    cmake --build "$FOTODESK_ASAN_BUILD" --parallel "$(nproc)" --target fotodesk_core_tests
}

# Runs the sanitized core tests, split in as many parts as there are cores; a sanitizer
# report ends the part it happens in and fails the run.
run_sanitized_core_tests() {
    local shards pids=() shard failed=0
    shards=$(nproc)
    for ((shard = 0; shard < shards; shard++)); do
        GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard \
            ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
            "$FOTODESK_ASAN_BUILD/tests/core/fotodesk_core_tests" --gtest_brief=1 \
            >"$FOTODESK_ASAN_BUILD/core-tests-$shard.log" 2>&1 &
        pids+=($!)
    done
    for ((shard = 0; shard < shards; shard++)); do
        if ! wait "${pids[$shard]}"; then
            echo "fotodesk: the sanitized core tests failed (part $shard):" >&2
            tail -n 60 "$FOTODESK_ASAN_BUILD/core-tests-$shard.log" >&2
            failed=1
        fi
    done
    return $failed
}
