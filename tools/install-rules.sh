#!/usr/bin/env bash
# Installs the cable device rules written by the build: install-rules.sh RULES PREFIX.
# As root directly, else through sudo, else it prints the commands to run as root. The prefix
# /usr takes the distribution's rules folder, any other prefix the local one. With DESTDIR the
# file goes below it and udev is left alone.
set -euo pipefail

rules=$1
prefix=$2
if [[ "$prefix" == /usr ]]; then
    dir=/usr/lib/udev/rules.d
else
    dir=/etc/udev/rules.d
fi
target="${DESTDIR:-}$dir/70-torvellan-cables.rules"
install_cmd=(install -D -m 0644 "$rules" "$target")

if [[ $(id -u) -eq 0 || -n "${DESTDIR:-}" ]]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
else
    echo "Neither root nor sudo: run this command as root to install the cable's device rules:" >&2
    echo "  ${install_cmd[*]} && udevadm control --reload-rules" >&2
    exit 1
fi

"${sudo[@]}" "${install_cmd[@]}"
echo "Installed $target: disconnect and reconnect the cable."
if [[ -z "${DESTDIR:-}" ]] && command -v udevadm >/dev/null 2>&1; then
    "${sudo[@]}" udevadm control --reload-rules || true
fi
