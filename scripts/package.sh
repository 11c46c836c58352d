#!/usr/bin/env bash
# package.sh [BUILD_DIR]: builds in Release for the prefix /usr with Debian's
# hardening flags and makes the Debian package with CPack. Prints the path of
# the .deb it made (default BUILD_DIR: build/package).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build/package}
"$root/scripts/install-deps.sh" >&2

# The flags Debian builds its own packages with (fortify, stack protector,
# relro and immediate binding).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CFLAGS CXXFLAGS LDFLAGS

"$root/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Release -DRUV_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >&2
rm -f "$dir"/*.deb
(cd "$dir" && cpack -G DEB >&2)
ls "$dir"/*.deb
