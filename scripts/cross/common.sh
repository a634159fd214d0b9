# Sourced by every script in this folder: where the MinGW prefix lives and how a
# library's Debian source package is unpacked.
set -euo pipefail

ZORVET_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
HOST=x86_64-w64-mingw32
# Bump when a recipe changes in a way that needs a new prefix.
RECIPE=1
QT_VERSION=6.4.2
GCC_MAJOR="$($HOST-gcc-posix -dumpversion 2>/dev/null | cut -d. -f1 || echo unknown)"
CACHE_ROOT="${ZORVET_MINGW_CACHE:-$HOME/.cache/zorvet-mingw}"
PREFIX="${ZORVET_MINGW_PREFIX:-$CACHE_ROOT/gcc$GCC_MAJOR-qt$QT_VERSION-r$RECIPE}"
WORK="$CACHE_ROOT/work"
SRC="$WORK/src"
BLD="$WORK/build"
APTDIR="$CACHE_ROOT/apt"
STAMP="$PREFIX/zorvet-prefix.stamp"
# The source package versions every build takes, one "package version" a line,
# in the repository; the prefix's record of the versions it was built from.
PINS="${ZORVET_SOURCES_PINS:-$ZORVET_ROOT/scripts/cross/sources.txt}"
PINS_REL="${PINS#"$ZORVET_ROOT"/}"
PINS_MOVE="scripts/cross/pin-sources.sh"
SOURCES="$PREFIX/zorvet-sources.txt"
# Lists older than this are fetched again before a download: a mirror drops
# the files of superseded versions.
APT_MAX_AGE_DAYS=7
JOBS="${JOBS:-5}"
NICE="nice -n 19"

export CC="$HOST-gcc-posix" CXX="$HOST-g++-posix" AR="$HOST-ar" RANLIB="$HOST-ranlib"
export PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig"
unset PKG_CONFIG_PATH
mkdir -p "$PREFIX" "$SRC" "$BLD"

log() { echo "[cross] $*" >&2; }

# A private APT setup: only deb-src lines, made from the machine's own enabled
# sources, with their own lists and cache, so /etc/apt stays as it is.
apt_private() {
  if [ ! -f "$APTDIR/sources.list" ] && [ -n "${ZORVET_APT_SOURCES:-}" ]; then
    # The scripts' own tests bring a repository of their own.
    mkdir -p "$APTDIR/lists/partial" "$APTDIR/cache/archives/partial" "$APTDIR/parts"
    cp "$ZORVET_APT_SOURCES" "$APTDIR/sources.list"
  fi
  if [ ! -f "$APTDIR/sources.list" ]; then
    mkdir -p "$APTDIR/lists/partial" "$APTDIR/cache/archives/partial" "$APTDIR/parts"
    /usr/bin/python3 - "$APTDIR/sources.list" <<'PY'
import glob, sys
out = []
for f in sorted(glob.glob('/etc/apt/sources.list.d/*.sources')):
    for stanza in open(f).read().split('\n\n'):
        d = {}
        for line in stanza.splitlines():
            if line.startswith('#') or ':' not in line:
                continue
            k, v = line.split(':', 1)
            d[k.strip()] = v.strip()
        if 'deb' not in d.get('Types', '').split() or d.get('Enabled', 'yes') == 'no':
            continue
        opts = f" [signed-by={d['Signed-By']}]" if 'Signed-By' in d else ''
        for uri in d.get('URIs', '').split():
            for suite in d.get('Suites', '').split():
                out.append(f"deb-src{opts} {uri} {suite} {d.get('Components', '')}")
try:
    for line in open('/etc/apt/sources.list'):
        line = line.strip()
        if line.startswith('deb '):
            out.append('deb-src ' + line[4:])
except FileNotFoundError:
    pass
open(sys.argv[1], 'w').write('\n'.join(dict.fromkeys(out)) + '\n')
PY
  fi
  APT_OPTS=(-o "Dir::Etc::SourceList=$APTDIR/sources.list" -o "Dir::Etc::SourceParts=$APTDIR/parts"
            -o "Dir::State::Lists=$APTDIR/lists" -o "Dir::Cache=$APTDIR/cache"
            -o "APT::Sandbox::User=root")
  if [ -f "$APTDIR/updated" ] && [ -n "$(find "$APTDIR/updated" -mmin +"$((APT_MAX_AGE_DAYS * 1440))")" ]; then
    log "the private source lists are older than $APT_MAX_AGE_DAYS days; fetching them again"
    rm -f "$APTDIR/updated"
  fi
  if [ ! -f "$APTDIR/updated" ]; then
    apt-get "${APT_OPTS[@]}" update -qq
    touch "$APTDIR/updated"
  fi
}

# version_in FILE PKG: PKG's version in a "package version" list; empty when absent.
version_in() { awk -v p="$2" '$1 == p { print $2; exit }' "$1" 2>/dev/null; }
# The version of PKG this prefix was built from; empty when none is recorded.
recorded_version() { version_in "$SOURCES" "$1"; }
# The version of PKG that every build takes, from the file in the repository.
pinned_version() { version_in "$PINS" "$1"; }
pins_hash() { sha256sum "$PINS" | cut -d' ' -f1; }

# stop WORDS: the one line a build ends with when it cannot go on as asked.
stop() { log "stop: $*"; }

# The version of Debian's own Qt, whose moc, rcc and uic the cross build uses.
host_qt_version() { dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null; }
upstream() { local v="${1#*:}"; echo "${v%-*}"; }

# Stops, in one line, when the prefix's Qt (the one built, else the one the
# file pins) and the host's tools are of different Qt versions: moc's output
# is read by the library of its own version.
check_host_qt() {
  local built host
  built="$(recorded_version qt6-base)" host="$(host_qt_version)"
  [ -n "$built" ] || built="$(pinned_version qt6-base)"
  [ -z "$built" ] || [ -z "$host" ] && return 0
  [ "$(upstream "$built")" = "$(upstream "$host")" ] && return 0
  stop "the prefix's Qt is qt6-base $built but the host's Qt tools are $host: install qt6-base-dev of Qt" \
       "$(upstream "$built"), or run $PINS_MOVE and build again"
  return 1
}

# The versions the private source lists name for PKG, newest first.
listed_versions() { apt-cache "${APT_OPTS[@]}" showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u | sort -r -V; }

# Stops, in one line, unless the lists name PKG at its pinned version.
check_listed() {
  local pkg="$1" want
  want="$(pinned_version "$pkg")"
  [ -n "$want" ] || { stop "$pkg is not in $PINS_REL: add it with its version"; return 1; }
  listed_versions "$pkg" | grep -qxF "$want" && return 0
  local have
  have="$(listed_versions "$pkg" | tr '\n' ' ' | sed 's/ $//')"
  stop "$pkg $want is not in the source lists any more (${have:+they have: }${have:-they name none}); $PINS_MOVE" \
       "moves $PINS_REL to the versions now available"
  return 1
}

# PKG's line in the file, as written.
pin_line() { awk -v p="$1" '$1 == p { print; exit }' "$PINS" 2>/dev/null; }
# The upstream tarball's SHA-256 that a line's mark allows in place of a
# missing Debian diff ("upstream-sha256=HASH" after the version), and the
# reason it gives after "#"; each empty when the line has none.
line_upstream() { sed -n 's/^[^#]*[[:space:]]upstream-sha256=\([0-9a-f]*\).*/\1/p' <<<"$1"; }
line_reason() { sed -n 's/^[^#]*#[[:space:]]*//p' <<<"$1"; }
is_diff() { grep -E '\.(debian\.tar\.[a-z0-9]+|diff\.gz)$'; }
# only_the_diff MISSING: whether the one file missing is the Debian diff.
only_the_diff() { [ "$(grep -c . <<<"$1")" = 1 ] && is_diff <<<"$1" >/dev/null; }

# fetch_source PKG VERSION: downloads the source package into the current
# folder; on failure prints the files the mirror did not give.
fetch_source() {
  apt-get "${APT_OPTS[@]}" source --download-only -qq "$1=$2" >&2 && return 0
  apt-get "${APT_OPTS[@]}" source --print-uris -qq "$1=$2" |
    awk '{ print $2 }' | while read -r f; do [ -s "$f" ] || echo "$f"; done
  return 1
}

# check_upstream PKG VERSION ALLOWED: the upstream tarball in the current
# folder, checked in size and SHA-256 against the .dsc beside it and against
# the hash the file allows; prints "NAME HASH", or stops naming what differs.
check_upstream() {
  local pkg="$1" ver="$2" allowed="$3" dsc sha size name actual
  dsc="$(ls ./*.dsc 2>/dev/null | head -1)"
  [ -s "$dsc" ] || { stop "$pkg $ver: the mirror gave no .dsc to check its upstream tarball against"; return 1; }
  read -r sha size name < <(awk '/^Checksums-Sha256:/ { f = 1; next } /^[^ ]/ { f = 0 }
    f && $3 ~ /\.orig\.tar\.[a-z0-9]+$/ { print $1, $2, $3; exit }' "$dsc") || true
  [ -n "${name:-}" ] || { stop "$pkg $ver: its .dsc names no upstream tarball"; return 1; }
  [ -f "$name" ] || { stop "$pkg $ver: the mirror lacks its upstream tarball $name"; return 1; }
  [ "$(stat -L -c %s "$name")" = "$size" ] ||
    { stop "$pkg $ver: its upstream tarball $name is $(stat -L -c %s "$name") bytes, its .dsc says $size"; return 1; }
  actual="$(sha256sum "$name" | cut -d' ' -f1)"
  [ "$actual" = "$sha" ] ||
    { stop "$pkg $ver: its upstream tarball $name has SHA-256 $actual, its .dsc says $sha"; return 1; }
  [ "$actual" = "$allowed" ] ||
    { stop "$pkg $ver: its upstream tarball $name has SHA-256 $actual, $PINS_REL allows $allowed"; return 1; }
  echo "$name $actual"
}

# unpack SRCPKG → prints the unpacked folder, Debian's patches applied, at the
# version the file pins. The folder counts as unpacked only once its .version
# is written, after the extraction; one without it (a cut-off unpack) or of
# another version is made again. A source package whose files the mirror lacks,
# its Debian diff above all, stops the build: never an unpatched build. The one
# exception is a line the file marks as a revision that patches nothing in the
# upstream source: without its diff, its checked upstream tarball is the source,
# said in one line and kept in the prefix's record.
unpack() {
  local pkg="$1" dir="" want
  want="$(pinned_version "$pkg")"
  [ -n "$want" ] || { stop "$pkg is not in $PINS_REL: add it with its version"; return 1; }
  # An unpack from the upstream tarball stands only while the file allows that tarball.
  local made="" tarball="$pkg $want upstream-tarball * sha256=$(line_upstream "$(pin_line "$pkg")")"
  [ -f "$SRC/$pkg/.version" ] && made="$(cat "$SRC/$pkg/.version")"
  # shellcheck disable=SC2053
  if [ "$made" = "$pkg $want" ] || [[ "$made" == $tarball ]]; then
    dir="$(ls -d "$SRC/$pkg"/*/ 2>/dev/null | head -1 || true)"
  fi
  if [ -z "$dir" ]; then
    apt_private
    check_listed "$pkg" || return 1
    if [[ "$made" == "$pkg $want upstream-tarball "* ]]; then
      log "$pkg: unpacking $want again (its unpack from the upstream tarball is no longer allowed as it was)"
    elif [ -n "$made" ]; then
      log "$pkg: unpacking $want in place of $(cut -d' ' -f2 <<<"$made")"
    elif [ -d "$SRC/$pkg" ]; then
      log "$pkg: unpacking $want again (the earlier unpack was cut off)"
    fi
    rm -rf "$SRC/$pkg"
    mkdir -p "$SRC/$pkg" "$WORK/logs"
    local missing
    if missing="$(cd "$SRC/$pkg" && fetch_source "$pkg" "$want" 2>"$WORK/logs/fetch-$pkg.log")"; then
      (cd "$SRC/$pkg" && dpkg-source --no-check -x ./*.dsc) >>"$WORK/logs/fetch-$pkg.log" 2>&1 ||
        { stop "$pkg $want: dpkg-source could not unpack it (its log: $WORK/logs/fetch-$pkg.log)"; return 1; }
      dir="$(ls -d "$SRC/$pkg"/*/ | head -1)"
      echo "$pkg $want" > "$SRC/$pkg/.version"
    else
      dir="$(unpack_upstream "$pkg" "$want" "$missing")" || { rm -rf "$SRC/$pkg"; return 1; }
    fi
  fi
  echo "${dir%/}"
}

# unpack_upstream PKG VERSION MISSING: the marked exception of unpack, or the
# stop for the files the mirror lacks.
unpack_upstream() {
  local pkg="$1" want="$2" missing="$3" diff line allowed reason checked name hash top
  diff="$(is_diff <<<"$missing" | head -1 || true)"
  line="$(pin_line "$pkg")"
  allowed="$(line_upstream "$line")" reason="$(line_reason "$line")"
  if [ -z "$missing" ]; then
    stop "$pkg $want: could not be fetched (its log: $WORK/logs/fetch-$pkg.log)"
    return 1
  fi
  if [ -z "$diff" ]; then
    stop "$pkg $want: the mirror lacks $(tr '\n' ' ' <<<"$missing" | sed 's/ $//')"
    return 1
  fi
  if [ -z "$allowed" ]; then
    stop "$pkg $want: its Debian diff ($diff) cannot be had from the mirror; not building it without Debian's patches"
    return 1
  fi
  if ! only_the_diff "$missing"; then
    stop "$pkg $want: the mirror lacks $(grep -vxF "$diff" <<<"$missing" | tr '\n' ' ' | sed 's/ $//')"
    return 1
  fi
  [ -n "$reason" ] || { stop "$pkg $want: its upstream-sha256 mark in $PINS_REL gives no reason after a #"; return 1; }
  checked="$(cd "$SRC/$pkg" && check_upstream "$pkg" "$want" "$allowed")" || return 1
  read -r name hash <<<"$checked"
  top="$SRC/$pkg/$pkg-$(upstream "$want")"
  mkdir -p "$top"
  tar -xf "$SRC/$pkg/$name" -C "$top" --strip-components=1 >>"$WORK/logs/fetch-$pkg.log" 2>&1 ||
    { stop "$pkg $want: its upstream tarball $name could not be unpacked (its log: $WORK/logs/fetch-$pkg.log)"; return 1; }
  log "$pkg $want: built from its upstream tarball $name (SHA-256 $hash, as its .dsc and $PINS_REL say), its Debian" \
      "diff $diff being missing from the mirror; allowed as: $reason"
  echo "$pkg $want upstream-tarball $name sha256=$hash" > "$SRC/$pkg/.version"
  echo "$top"
}

# Puts PKG's unpacked version in the prefix's record of the versions it was
# built from, in place of an older one; qtbase ends beside the other
# libraries, so one writer at a time.
record_source() {
  (
    flock 9
    { grep -v "^$1 " "$SOURCES" 2>/dev/null || true; cat "$SRC/$1/.version"; } > "$SOURCES.tmp"
    mv "$SOURCES.tmp" "$SOURCES"
  ) 9>"$SOURCES.lock"
}

# The parts of the prefix in the order they are built (qtbase beside them),
# the source packages each is made of, and the parts each is compiled against.
PARTS="zlib gmp openssl icu sqlite3 pugixml fmt libzip libxlsxwriter libpng freetype pixman cairo curl googletest headers"
part_packages() {
  case "$1" in
    zlib) ;;  # Debian's binary package, not a source one
    qtbase) echo qt6-base ;; fmt) echo fmtlib ;; libpng) echo libpng1.6 ;;
    headers) echo nlohmann-json3 cpp-httplib ;;
    *) echo "$1" ;;
  esac
}
part_needs() {
  case "$1" in
    libzip | libpng | curl) echo zlib ;;
    libxlsxwriter) echo zlib openssl ;;
    freetype) echo zlib libpng ;;
    cairo) echo zlib libpng freetype pixman ;;
  esac
}

# The parts in the prefix built from other versions than the file's, and the
# parts compiled against them: "part why" a line, in build order. The order
# lists each part's needs before it, so one pass sees them all.
stale_parts() {
  local part pkg need why had stale=" "
  for part in qtbase $PARTS; do
    done_ "$part" || continue
    why=""
    for pkg in $(part_packages "$part"); do
      had="$(recorded_version "$pkg")"
      [ "$had" = "$(pinned_version "$pkg")" ] || why="$pkg ${had:-?} → $(pinned_version "$pkg")"
    done
    for need in $(part_needs "$part"); do
      if [ -z "$why" ] && [[ "$stale" == *" $need "* ]]; then why="built against $need"; fi
    done
    if [ -n "$why" ]; then stale+="$part "; echo "$part $why"; fi
  done
}

# Records that LIB is in the prefix; done LIB tells whether it already is.
# The part's source versions are recorded only once it is built.
mark() {
  local pkg
  for pkg in $(part_packages "$1"); do record_source "$pkg"; done
  echo "$1 $(cat "$SRC/$2/.version" 2>/dev/null | cut -d' ' -f2)" >> "$PREFIX/.parts"
}
done_() { grep -q "^$1 " "$PREFIX/.parts" 2>/dev/null; }
undo() { sed -i "/^$1 /d" "$PREFIX/.parts" 2>/dev/null || true; }
