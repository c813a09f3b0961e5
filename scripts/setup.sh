# Shared by scripts/run and scripts/test: installs the Debian packages that
# are missing (one apt-get install, only when something is missing) and
# configures and builds a build folder.

CORVANE_PACKAGES="cmake ninja-build g++ pkg-config ccache qt6-base-dev qt6-webengine-dev \
qt6-multimedia-dev qt6-translations-l10n libqscintilla2-qt6-dev libcurl4-openssl-dev libbz2-dev \
libuchardet-dev libidn2-dev libssl-dev libxlsxwriter-dev libgtest-dev libgmock-dev libbenchmark-dev \
libcpp-httplib-dev libmimalloc-dev python3-pyftpdlib nginx-light media-types xvfb xauth fonts-noto-cjk imagemagick xdotool"

CORVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

corvane_install_packages() {
    local missing=()
    local p
    for p in $CORVANE_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}" >&2
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# corvane_build FOLDER [cmake options...] -- [build targets...]
corvane_build() {
    local dir="$1"; shift
    local options=() targets=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
    [ "${1:-}" = "--" ] && shift
    targets=("$@")
    cmake -S "$CORVANE_ROOT" -B "$dir" -G Ninja "${options[@]}" >/dev/null
    if [ ${#targets[@]} -gt 0 ]; then
        cmake --build "$dir" --target "${targets[@]}"
    else
        cmake --build "$dir"
    fi
}
