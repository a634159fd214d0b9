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
# The source package versions this prefix is built from, one "package version"
# a line: an unpack made again (a cut-off one, a cleared work folder) takes the
# same version, never whatever the lists offer that day.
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

# The version of PKG this prefix was built from; empty when none is recorded.
recorded_version() { sed -n "s/^$1 //p" "$SOURCES" 2>/dev/null | head -1; }

# The version of Debian's own Qt, whose moc, rcc and uic the cross build uses.
host_qt_version() { dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null; }
upstream() { local v="${1#*:}"; echo "${v%-*}"; }

# Stops, in one line, when the prefix's Qt and the host's tools are of
# different Qt versions: moc's output is read by the library of its own version.
check_host_qt() {
  local built host
  built="$(recorded_version qt6-base)" host="$(host_qt_version)"
  [ -z "$built" ] || [ -z "$host" ] && return 0
  [ "$(upstream "$built")" = "$(upstream "$host")" ] && return 0
  log "the prefix's Qt is $built but the host's Qt tools are $host: remove $PREFIX to build it anew, or install qt6-base-dev $built"
  exit 1
}

# unpack SRCPKG → prints the unpacked folder (Debian's patches applied). The
# folder counts as unpacked only once its .version is written, after the
# extraction; one without it (a cut-off unpack) is made again. The version is
# the one recorded for the prefix, for qt6-base the host Qt's, else the newest
# that the lists name and the mirror holds.
unpack() {
  local pkg="$1" dir=""
  [ -f "$SRC/$pkg/.version" ] && dir="$(ls -d "$SRC/$pkg"/*/ 2>/dev/null | head -1 || true)"
  if [ -n "$dir" ] && [ "$pkg" = qt6-base ] && [ -n "$(host_qt_version)" ] &&
     [ "$(cut -d' ' -f2 "$SRC/$pkg/.version")" != "$(host_qt_version)" ]; then
    log "unpacked qt6-base $(cut -d' ' -f2 "$SRC/$pkg/.version") differs from the host's Qt $(host_qt_version); unpacking the host's"
    dir=""
  fi
  if [ -z "$dir" ]; then
    [ -d "$SRC/$pkg" ] && log "$pkg: unpacking again (no complete unpack found)"
    rm -rf "$SRC/$pkg"
    apt_private
    mkdir -p "$SRC/$pkg"
    local want versions v ok=""
    want="$(recorded_version "$pkg")"
    [ -z "$want" ] && [ "$pkg" = qt6-base ] && want="$(host_qt_version)"
    if [ -n "$want" ]; then
      versions="$want"
    else
      # Newest version first; a mirror may list a version whose files it lacks.
      versions="$(apt-cache "${APT_OPTS[@]}" showsrc "$pkg" | sed -n 's/^Version: //p' | sort -u | sort -r -V)"
    fi
    for v in $versions; do
      rm -f "$SRC/$pkg"/*
      if (cd "$SRC/$pkg" && apt-get "${APT_OPTS[@]}" source --download-only -qq "$pkg=$v" >&2); then
        ok=1; break
      fi
    done
    if [ -n "$ok" ]; then
      (cd "$SRC/$pkg" && dpkg-source --no-check -x ./*.dsc >&2)
    else
      # The mirror may lack a small Debian diff while holding the .dsc and the
      # upstream tarball: check the tarball against the .dsc and use it as it is.
      local orig
      orig="$(ls "$SRC/$pkg"/*.orig.tar.* 2>/dev/null | head -1 || true)"
      [ -n "$orig" ] && ls "$SRC/$pkg"/*.dsc >/dev/null 2>&1 ||
        { log "no source package for $pkg${want:+ $want}"; return 1; }
      grep -q "$(sha256sum "$orig" | cut -d' ' -f1) $(stat -c %s "$orig") $(basename "$orig")" "$SRC/$pkg"/*.dsc ||
        { log "$orig does not match its .dsc"; return 1; }
      log "$pkg: Debian diff not on the mirror; using the checked upstream tarball"
      tar -C "$SRC/$pkg" -xf "$orig"
    fi
    dir="$(ls -d "$SRC/$pkg"/*/ | head -1)"
    local ver
    ver="$(cd "$SRC/$pkg" && ls ./*.dsc | sed 's/.*_//; s/\.dsc$//')"
    echo "$pkg $ver" > "$SRC/$pkg/.version"
  fi
  record_source "$pkg"
  echo "${dir%/}"
}

# Adds PKG's unpacked version to the prefix's record, once.
record_source() {
  grep -q "^$1 " "$SOURCES" 2>/dev/null || cat "$SRC/$1/.version" >> "$SOURCES"
}

# Records that LIB is in the prefix; done LIB tells whether it already is.
mark() { echo "$1 $(cat "$SRC/$2/.version" 2>/dev/null | cut -d' ' -f2)" >> "$PREFIX/.parts"; }
done_() { grep -q "^$1 " "$PREFIX/.parts" 2>/dev/null; }
