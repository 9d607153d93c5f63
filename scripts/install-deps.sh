#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
set -euo pipefail

packages=(
    qt6-base-dev libqt6sql6-psql libqt6sql6-sqlite qt6-serialport-dev qt6-translations-l10n
    libpq-dev postgresql postgresql-contrib openssl
    libxlsxwriter-dev libcrypt-dev fonts-wqy-microhei
    cmake g++ ccache pkg-config clang-format zlib1g-dev
    xvfb xauth poppler-utils unzip
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "Installing: ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
    echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
