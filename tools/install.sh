#!/usr/bin/env bash
# Installs the built program through CMake's install rules: install.sh BUILD PREFIX.
# As root directly, else through sudo, else it prints the command to run as root. Into a
# DESTDIR (staging) nothing else runs; otherwise the desktop's launcher and icon caches are
# brought up to date where their tools exist, a failure of theirs changing nothing.
set -euo pipefail

build=$1
prefix=$2
install_cmd=(cmake --install "$build" --prefix "$prefix")

if [[ $(id -u) -eq 0 || -n "${DESTDIR:-}" ]]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo --preserve-env=DESTDIR)
else
    echo "Neither root nor sudo: run this command as root to install the program:" >&2
    echo "  ${install_cmd[*]}" >&2
    exit 1
fi

"${sudo[@]}" "${install_cmd[@]}"
if [[ -z "${DESTDIR:-}" ]]; then
    if command -v update-desktop-database >/dev/null 2>&1; then
        "${sudo[@]}" update-desktop-database "$prefix/share/applications" || true
    fi
    if command -v gtk-update-icon-cache >/dev/null 2>&1; then
        "${sudo[@]}" gtk-update-icon-cache -q -t "$prefix/share/icons/hicolor" || true
    fi
fi
