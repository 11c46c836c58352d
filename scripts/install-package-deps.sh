#!/usr/bin/env bash
# Installs the Debian packages that making and checking the Debian package
# needs, skipping those already present.
set -euo pipefail
exec "$(dirname "$0")/apt-install.sh" \
  dpkg-dev fakeroot file lintian \
  desktop-file-utils appstream \
  man-db groff-base \
  bash-completion \
  debootstrap
