# Shared by scripts/run and scripts/test: installs what is missing and builds into build/.

FOTODESK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
FOTODESK_BUILD="$FOTODESK_ROOT/build"

# Debian 12 packages the build, the program and the tests need.
FOTODESK_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libgl1-mesa-dev
    libsqlite3-dev libsodium-dev libgtest-dev libicu-dev
    libvips-dev libvips-tools libjpeg62-turbo-dev libxlsxwriter-dev libcairo2-dev libpango1.0-dev
    mdbtools-dev mdbtools
    qt6-translations-l10n fonts-noto-cjk xvfb xauth dbus-daemon poppler-utils sqlite3
    appstream desktop-file-utils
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

