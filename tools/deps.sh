#!/usr/bin/env bash
# Installs the Debian packages the build and tests need, only those that are missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ make
    qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev
    ccache fonts-liberation2 tzdata locales
    poppler-utils
    python3-numpy
    pkg-config libusb-1.0-0-dev libhidapi-dev
    # the desktop test: a real X server, its tools, the launcher's checker, Qt's xcb plugin, a
    # window manager and a driver of keys and mouse
    xvfb x11-apps x11-utils desktop-file-utils qt6-qpa-plugins openbox xdotool
    # the window system asks the X server about its window manager (libxcb; Qt's headers
    # already bring it)
    libxcb1-dev
)

# The fuzz build (make fuzz) also needs clang and its runtime, whose fuzzer library the
# installer's --no-install-recommends would leave out.
if [[ "${1:-}" == "--fuzz" ]]; then
    packages+=(clang libclang-rt-14-dev)
fi

# make test-valgrind runs test programs under memcheck.
if [[ "${1:-}" == "--valgrind" ]]; then
    packages+=(valgrind)
fi

# The number and date tests run a second time in this locale to prove that nothing depends on
# the process locale.
test_locale=de_DE.UTF-8

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
# locale -a writes the name as de_DE.utf8.
has_locale() { locale -a 2>/dev/null | grep -qix "${test_locale/.UTF-8/.utf8}"; }
[[ ${#missing[@]} -eq 0 ]] && has_locale && exit 0

if [[ $(id -u) -eq 0 ]]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
else
    echo "Neither root nor sudo: run these commands as root, then again 'make deps':" >&2
    if [[ ${#missing[@]} -gt 0 ]]; then
        echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    fi
    if ! has_locale; then
        echo "  echo '${test_locale} UTF-8' >> /etc/locale.gen && locale-gen" >&2
    fi
    exit 1
fi

if [[ ${#missing[@]} -gt 0 ]]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update
    "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

if ! has_locale; then
    echo "Generating locale: $test_locale"
    "${sudo[@]}" sed -i "s/^# *\(${test_locale} UTF-8\)/\1/" /etc/locale.gen
    grep -qx "${test_locale} UTF-8" /etc/locale.gen ||
        echo "${test_locale} UTF-8" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo[@]}" locale-gen
fi
