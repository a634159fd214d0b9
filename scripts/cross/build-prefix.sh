#!/usr/bin/env bash
# Builds the MinGW prefix with every library Zorvet needs, once: with the stamp
# present it returns at once. `--print` only prints the prefix's path.
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/common.sh"
if [ "${1:-}" = --print ]; then echo "$PREFIX"; exit 0; fi
if [ -f "$STAMP" ]; then
  # A prefix built before its sources were recorded: once, from the folders it
  # was unpacked in.
  if [ ! -f "$SOURCES" ]; then
    cat "$SRC"/*/.version > "$SOURCES.tmp" 2>/dev/null || true
    mv "$SOURCES.tmp" "$SOURCES"
  fi
  check_host_qt
  exit 0
fi

start=$(date +%s)
mkdir -p "$WORK/logs"
# The private source lists are made once here: qtbase and the first library
# would otherwise both run apt-get update on an empty cache and one would fail on
# the other's lock.
apt_private
# qtbase needs none of the others (its third-party code is bundled) and is the
# long pole, so it starts first and the rest share what is left of the cores.
qt_jobs=$(( JOBS > 2 ? JOBS - 2 : 1 ))
lib_jobs=$(( JOBS - qt_jobs > 0 ? JOBS - qt_jobs : 1 ))
set -m
JOBS=$qt_jobs "$here/qtbase.sh" >"$WORK/logs/qtbase.log" 2>&1 &
qt=$!
set +m
trap 'kill -- -$qt 2>/dev/null || true' EXIT

for part in zlib gmp openssl icu sqlite3 pugixml fmt libzip libxlsxwriter libpng freetype pixman cairo \
            curl googletest headers; do
  log "$part"
  if ! JOBS=$lib_jobs "$here/$part.sh" >"$WORK/logs/$part.log" 2>&1; then
    tail -n 30 "$WORK/logs/$part.log" >&2
    log "$part failed; its log: $WORK/logs/$part.log"
    exit 1
  fi
done
log "waiting for qtbase"
if ! wait $qt; then
  tail -n 30 "$WORK/logs/qtbase.log" >&2
  log "qtbase failed; its log: $WORK/logs/qtbase.log"
  exit 1
fi
trap - EXIT

{
  echo "# Zorvet's MinGW prefix: what it holds (Debian source package versions)."
  echo "compiler $($CXX --version | head -1)"
  sort -u "$PREFIX/.parts"
  echo "# Source packages:"
  sort -u "$SOURCES"
  echo "built $(date -u +%FT%TZ) in $(( $(date +%s) - start )) s"
} > "$STAMP.tmp"
mv "$STAMP.tmp" "$STAMP"
log "prefix ready: $PREFIX"
