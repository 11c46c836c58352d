#!/usr/bin/env bash
# test-package.sh [--no-debootstrap]: makes the Debian package and proves it:
# the desktop entry, the metainfo, the manual pages and the package pass their
# checkers; `cmake --install` works under another prefix and under DESTDIR
# and writes nothing outside them; the package installs into a fresh root
# (dpkg --root on an empty one, and a new Debian 12 system made with
# debootstrap where it can be fetched), its programs run from the installed
# files only, and removing it leaves nothing behind.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
use_debootstrap=1
[ "${1:-}" = --no-debootstrap ] && use_debootstrap=0
as_root=0
[ "$(id -u)" -eq 0 ] && as_root=1
started=$SECONDS

"$root/scripts/install-package-deps.sh"
deb=$("$root/scripts/package.sh")
build=$(dirname "$deb")
echo "== package $deb"

work=$(mktemp -d)
mounted=""
cleanup() {
  [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
trap "exit 130" INT TERM

passed=0
failed=0
# check WHAT COMMAND...: runs COMMAND, shows its output, counts the outcome.
check() {
  local what=$1 out status=0
  shift
  out=$("$@" 2>&1) || status=$?
  [ -n "$out" ] && printf '%s\n' "$out" | sed 's/^/     /'
  if [ $status -eq 0 ]; then
    echo "ok   $what"
    passed=$((passed + 1))
  else
    echo "FAIL $what (status $status)"
    failed=$((failed + 1))
  fi
}

# Without a display: the viewer answers --version on the console.
export QT_QPA_PLATFORM=offscreen
has_viewer=0
grep -q ' \./usr/bin/ruvview2$' <<<"$(dpkg-deb -c "$deb")" && has_viewer=1

echo "== checkers"
check "desktop entry passes desktop-file-validate" \
  desktop-file-validate "$root/packaging/org.ruv.ruvview2.desktop"
check "metainfo passes appstreamcli validate --no-net" \
  appstreamcli validate --no-net "$build/packaging/org.ruv.ruvview2.metainfo.xml"
if [ $has_viewer = 1 ]; then
  # The metainfo together with the desktop entry and the icons it names.
  unpacked=$work/unpacked
  dpkg-deb -x "$deb" "$unpacked"
  check "the package's files pass appstreamcli validate-tree --no-net" appstreamcli validate-tree --no-net "$unpacked"
  check "the installed desktop entry passes desktop-file-validate" \
    desktop-file-validate "$unpacked/usr/share/applications/org.ruv.ruvview2.desktop"
fi

# man prints the formatter's warnings on stderr; a clean page prints none.
man_clean() {
  local warnings
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { printf '%s\n' "$warnings"; return 1; }
}
for page in "$build"/packaging/man/*.1; do
  check "$(basename "$page") renders without warnings" man_clean "$page"
done

lintian_clean() {
  local report status=0
  report=$(lintian --fail-on error "$deb" 2>&1) || status=$?
  report=$(grep -v 'running with root privileges' <<<"$report" || true)
  printf '%s\n' "${report:-(no tags)}"
  return $status
}
check "lintian reports no error" lintian_clean

# The viewer's charts and SVG files come from Qt modules of their own.
depends_on_qt_modules() {
  local depends lib
  depends=$(dpkg-deb -f "$deb" Depends)
  for lib in libqt6charts6 libqt6svg6; do
    grep -q "\b$lib\b" <<<"$depends" || { echo "Depends lacks $lib: $depends"; return 1; }
  done
}
[ $has_viewer = 1 ] && check "the package depends on Qt Charts and Qt SVG" depends_on_qt_modules

echo "== bash completion"
# complete LINE: what the completion offers for the last word of LINE.
complete_line() {
  bash -c '
    source /usr/share/bash-completion/bash_completion
    compopt() { :; }  # only readline can take options
    source "$1"
    read -ra COMP_WORDS <<<"$2"
    [[ $2 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$2
    COMP_POINT=${#COMP_LINE}
    _ruvexport ruvexport "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort | paste -sd " "' _ "$root/packaging/completion/ruvexport" "$1"
}
offers() {
  local got
  got=$(complete_line "$1")
  [ "$got" = "$2" ] || { echo "'$1' offers '$got', expected '$2'"; return 1; }
}
while IFS='|' read -r line expected; do
  check "completion of '$line'" offers "$line" "$expected"
done <<'EOF'
ruvexport --form|--format
ruvexport --format |csv ofx ofx2 qif
ruvexport --transfers |both once
ruvexport --dates |iso locale
ruvexport --currency-c|--currency-code
ruvexport --report |account balance category month project trip year
ruvexport --report m|month
ruvexport --format q|qif
ruvexport --generation |1 2
ruvexport --cleared |no yes
ruvexport --columns Date,To|Date\,Total\ amount
ruvexport --columns re|Receipt Repeat
ruvexport --account |
ruvexport --hist|--history --history-transaction
EOF

echo "== cmake --install under another prefix"
prefix=$work/opt/ruv
check "install under $prefix" cmake --install "$build" --prefix "$prefix"
outside_of() {
  local bad
  bad=$(grep -v "^$1/" "$build/install_manifest.txt" || true)
  [ -z "$bad" ] || { printf 'outside %s:\n%s\n' "$1" "$bad"; return 1; }
}
check "every file lies under the prefix" outside_of "$prefix"
refers_to_tree() {
  local found
  found=$(grep -rl --binary-files=binary -e "$root" "$1" || true)
  [ -z "$found" ] || { printf 'names the source or build tree:\n%s\n' "$found"; return 1; }
}
check "no installed file names the source or build tree" refers_to_tree "$prefix"
found_by_bash_completion() {
  XDG_DATA_DIRS=$1/share bash -c 'source /usr/share/bash-completion/bash_completion
    __load_completion ruvexport && complete -p ruvexport'
}
check "bash-completion loads the installed completion" found_by_bash_completion "$prefix"

# The programs, the conduit and the set-up folder, from the prefix alone.
run_installed() {
  local top=$1 sample out
  sample=$top/share/ruv/sample/current
  out=$(env -u LD_LIBRARY_PATH "$top/bin/ruvexport" --list "$sample") || return 1
  grep -q "Checking (USD)" <<<"$out" || { echo "unexpected --list: $out"; return 1; }
  echo "ruvexport --list: $(head -n 1 <<<"$out")"
  if [ $has_viewer = 1 ]; then
    env -u LD_LIBRARY_PATH "$top/bin/ruvview2" --version || return 1
  fi
}
check "ruvexport --list of the installed sample (and ruvview2 --version)" run_installed "$prefix"

sync_installed() {
  local top=$1 home=$work/home-$2 libdir out
  libdir=$(dirname "$(find "$top" -name RUV.so -path '*/lib/*' -print -quit)")
  mkdir -p "$home"
  cp -r "$top/share/ruv/sample/current" "$home/handheld"
  (cd "$top/libexec/ruv/setup" && env -u LD_LIBRARY_PATH -u XDG_DATA_HOME -u CONDMGR_CORE_PATH HOME="$home" \
    ./install-launcher) || return 1
  grep -q "$top/libexec/ruv/setup/RUV.so" "$home/.local/share/HotSync/conduits.txt" || return 1
  env -u LD_LIBRARY_PATH -u XDG_DATA_HOME -u CONDMGR_CORE_PATH HOME="$home" \
    "$top/bin/hotsync-host" --handheld "$home/handheld" --user-dir "$home/user" || return 1
  [ -s "$home/user/Transactions.tsv" ] || { echo "no Transactions.tsv"; return 1; }
  out=$(cd "$top/libexec/ruv/setup" && env -u LD_LIBRARY_PATH -u XDG_DATA_HOME -u CONDMGR_CORE_PATH HOME="$home" \
    ./unregister-tool) || return 1
  grep -q "Unregistration succeeded" <<<"$out" || { echo "unregister-tool: $out"; return 1; }
  env -u LD_LIBRARY_PATH "$top/bin/hotsync-host" --conduit "$libdir/RUV.so" \
    --handheld "$home/handheld" --user-dir "$home/direct" >/dev/null || return 1
  [ -s "$home/direct/Transactions.tsv" ]
}
check "register the conduit from the set-up folder, synchronise, unregister" sync_installed "$prefix" prefix

echo "== cmake --install with DESTDIR"
stage=$work/stage
check "install with DESTDIR=$stage" env DESTDIR="$stage" cmake --install "$build"
staged_under_prefix() {
  local entry bad=""
  while read -r entry; do
    [[ $entry == /usr/* && -e $stage$entry ]] || bad+="$entry"$'\n'
  done <"$build/install_manifest.txt"
  bad+=$(find "$stage" -mindepth 1 -maxdepth 1 ! -name usr)
  [ -z "$bad" ] || { printf 'outside DESTDIR/usr:\n%s\n' "$bad"; return 1; }
}
check "every file lies under DESTDIR and the prefix /usr" staged_under_prefix
check "the staged tree runs where it lies" run_installed "$stage/usr"

echo "== dpkg --root on an empty root"
droot=$work/dpkg-root
mkdir -p "$droot/var/lib/dpkg/info" "$droot/var/lib/dpkg/updates" "$droot/var/lib/dpkg/triggers"
: >"$droot/var/lib/dpkg/status"
: >"$droot/var/lib/dpkg/available"
# The empty root has no libc or Qt: those come from this system.
dpkg_root=(dpkg --root="$droot")
[ $as_root = 1 ] || dpkg_root+=(--force-not-root)
check "dpkg --root installs the package" "${dpkg_root[@]}" --force-depends -i "$deb"
check "the programs run from the unpacked package" run_installed "$droot/usr"
check "the conduit registers and synchronises from the unpacked package" sync_installed "$droot/usr" dpkg
left_behind() {
  local files
  files=$(find "$droot" -path "$droot/var" -prune -o ! -type d -print)
  [ -z "$files" ] || { printf 'left behind:\n%s\n' "$files"; return 1; }
}
check "dpkg --root removes the package" "${dpkg_root[@]}" --purge ruv
check "nothing is left behind" left_behind

if [ $use_debootstrap = 1 ] && [ $as_root = 0 ]; then
  echo "skip the fresh Debian 12 system: debootstrap and chroot need root"
elif [ $use_debootstrap = 1 ]; then
  echo "== a fresh Debian 12 system"
  # The mirror this machine's apt uses, unless one is given.
  mirror=${RUV_DEBIAN_MIRROR:-$(
    { sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' /etc/apt/sources.list.d/*.sources
      sed -n 's/^deb[[:space:]]\{1,\}\(\[[^]]*\][[:space:]]\{1,\}\)\{0,1\}\([^[:space:]]*\)[[:space:]]\{1,\}bookworm[[:space:]].*/\2/p' \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list
    } 2>/dev/null | grep -v security | head -n 1 || true)}
  sysroot=$work/bookworm
  if [ -z "$mirror" ]; then
    echo "skip the fresh system: no Debian mirror in apt's sources (set RUV_DEBIAN_MIRROR)"
  elif debootstrap --variant=minbase bookworm "$sysroot" "$mirror" >"$work/debootstrap.log" 2>&1; then
    in_root() { chroot "$sysroot" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
      DEBIAN_FRONTEND=noninteractive QT_QPA_PLATFORM=offscreen "$@"; }
    mount -t proc proc "$sysroot/proc" && mounted=$sysroot/proc
    cp "$deb" "$sysroot/tmp/"
    package=/tmp/$(basename "$deb")
    check "apt installs the package and what it depends on" \
      sh -c "chroot '$sysroot' apt-get update -q >/dev/null && \
             chroot '$sysroot' env DEBIAN_FRONTEND=noninteractive \
               apt-get install -y -q --no-install-recommends '$package' | tail -n 3"
    fresh_runs() {
      local out
      out=$(in_root ruvexport --list /usr/share/ruv/sample/current) || return 1
      grep -q "Checking (USD)" <<<"$out" || { echo "unexpected --list: $out"; return 1; }
      echo "ruvexport --list: $(head -n 1 <<<"$out")"
      if [ $has_viewer = 1 ]; then in_root ruvview2 --version || return 1; fi
    }
    check "ruvexport --list (and ruvview2 --version) on the fresh system" fresh_runs
    fresh_removal() {
      local owned path left=""
      owned=$(in_root dpkg -L ruv) || return 1
      in_root apt-get purge -y -q ruv >/dev/null || return 1
      while read -r path; do
        [ -e "$sysroot$path" ] && [ ! -d "$sysroot$path" ] && left+="$path"$'\n'
      done <<<"$owned"
      [ -z "$left" ] || { printf 'left behind:\n%s' "$left"; return 1; }
    }
    check "apt purge removes it all again" fresh_removal
  else
    echo "skip the fresh system: debootstrap could not make it (see below)"
    tail -n 5 "$work/debootstrap.log"
  fi
fi

echo "== package test took $((SECONDS - started)) s"
echo "package: $passed passed, $failed failed"
[ $failed -eq 0 ]
