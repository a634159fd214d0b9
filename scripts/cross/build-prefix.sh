#!/usr/bin/env bash
# Builds the MinGW prefix with every library Zorvet needs, from the source
# package versions in sources.txt beside this script. With its stamp present and
# made from the same file it returns at once; a changed file rebuilds the parts
# whose versions changed and those compiled against them. `--print` only prints
# the prefix's path.
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/common.sh"
if [ "${1:-}" = --print ]; then echo "$PREFIX"; exit 0; fi
[ -f "$PINS" ] || { stop "no $PINS_REL"; exit 1; }
if [ -f "$STAMP" ] && grep -qxF "sources $PINS_REL $(pins_hash)" "$STAMP"; then
  check_host_qt || exit 1
  exit 0
fi

# A prefix built before its sources were recorded: once, from the folders it
# was unpacked in.
if [ -f "$STAMP" ] && [ ! -f "$SOURCES" ]; then
  cat "$SRC"/*/.version > "$SOURCES.tmp" 2>/dev/null || true
  mv "$SOURCES.tmp" "$SOURCES"
fi
# Parts built from other versions than the file's, and those compiled against
# them, are built again; the rest stay.
stale="$(stale_parts)"
start=$(date +%s)
mkdir -p "$WORK/logs"
# The private source lists are made once here: qtbase and the first library
# would otherwise both run apt-get update on an empty cache and one would fail on
# the other's lock. Every source still to be built is looked up, fetched and
# unpacked before anything else is touched, so a version the lists lack or a
# file the mirror lacks stops the build at once, with the prefix as it was.
apt_private
check_host_qt || exit 1
for part in qtbase $PARTS; do
  done_ "$part" && ! grep -q "^$part " <<<"$stale" && continue
  for pkg in $(part_packages "$part"); do
    unpack "$pkg" >/dev/null || exit 1
  done
done
while read -r part why; do
  [ -n "$part" ] || continue
  log "$part: built again ($why)"
  undo "$part"
done <<<"$stale"
rm -f "$STAMP"

# failed PART: says why PART's script stopped: its stop line when it gave one,
# else the end of its log.
failed() {
  local logf="$WORK/logs/$1.log"
  grep -m1 '^\[cross\] stop: ' "$logf" >&2 || tail -n 30 "$logf" >&2
  log "$1 failed; its log: $logf"
}

# qtbase needs none of the others (its third-party code is bundled) and is the
# long pole, so it starts first and the rest share what is left of the cores.
qt_jobs=$(( JOBS > 2 ? JOBS - 2 : 1 ))
lib_jobs=$(( JOBS - qt_jobs > 0 ? JOBS - qt_jobs : 1 ))
set -m
JOBS=$qt_jobs "$here/qtbase.sh" >"$WORK/logs/qtbase.log" 2>&1 &
qt=$!
set +m
trap 'kill -- -$qt 2>/dev/null || true' EXIT

for part in $PARTS; do
  log "$part"
  if ! JOBS=$lib_jobs "$here/$part.sh" >"$WORK/logs/$part.log" 2>&1; then
    failed "$part"
    exit 1
  fi
done
log "waiting for qtbase"
if ! wait $qt; then
  failed qtbase
  exit 1
fi
trap - EXIT

{
  echo "# Zorvet's MinGW prefix: what it holds (Debian source package versions)."
  echo "compiler $($CXX --version | head -1)"
  sort -u "$PREFIX/.parts"
  echo "# Source packages:"
  sort -u "$SOURCES"
  echo "sources $PINS_REL $(pins_hash)"
  echo "built $(date -u +%FT%TZ) in $(( $(date +%s) - start )) s"
} > "$STAMP.tmp"
mv "$STAMP.tmp" "$STAMP"
log "prefix ready: $PREFIX"
