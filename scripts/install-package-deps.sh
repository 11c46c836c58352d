#!/usr/bin/env bash
# Installs the Debian packages that making and checking the Debian package
# needs, skipping those already present.
set -euo pipefail

packages=(
  dpkg-dev fakeroot file lintian
  desktop-file-utils appstream
  man-db groff-base
  bash-completion
  debootstrap
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
