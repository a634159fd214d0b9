#!/usr/bin/env bash
# The pinned source versions on a repository of this test's own (no network):
# a pinned version unpacks with Debian's patches applied; one the lists lack
# stops with one line naming it and the command that moves the file; one whose
# Debian diff the mirror lacks stops, named, and is never built unpatched,
# unless its line marks it as a revision that patches nothing upstream: then
# its upstream tarball, checked, is unpacked and said;
# pin-sources.sh moves the file to the newest version the mirror has whole; a changed
# version makes its part and the parts built against it stale, and no other;
# a build stopped by a version the lists lack leaves the prefix as it was.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "sources-test: FAILED: $*" >&2; exit 1; }

# srcpkg NAME VERSION: a "3.0 (quilt)" source package whose one patch writes
# "patched" into the file "state".
srcpkg() {
  local name="$1" ver="$2" d="$tmp/make/$1-${2%-*}"
  mkdir -p "$d/debian/source" "$d/debian/patches"
  echo unpatched > "$d/state"
  tar -C "$tmp/make" -czf "$tmp/make/${name}_${ver%-*}.orig.tar.gz" "$name-${ver%-*}/state"
  echo "3.0 (quilt)" > "$d/debian/source/format"
  printf 'Source: %s\nMaintainer: Test <t@example.invalid>\n\nPackage: %s\nArchitecture: all\nDescription: t\n t\n' \
    "$name" "$name" > "$d/debian/control"
  printf '%s (%s) unstable; urgency=low\n\n  * t\n\n -- Test <t@example.invalid>  Thu, 01 Jan 2026 00:00:00 +0000\n' \
    "$name" "$ver" > "$d/debian/changelog"
  printf -- '--- a/state\n+++ b/state\n@@ -1 +1 @@\n-unpatched\n+patched\n' > "$d/debian/patches/fix"
  echo fix > "$d/debian/patches/series"
  (cd "$tmp/make" && dpkg-source -q -b "$name-${ver%-*}" >/dev/null 2>&1) || fail "could not make $name $ver"
  rm -rf "$d"
}
mkdir -p "$tmp/make" "$tmp/repo"
srcpkg good 1.0-1
srcpkg good 1.1-1
srcpkg good 1.2-1
srcpkg nodiff 2.0-1
srcpkg upok 3.0-1
mv "$tmp/make"/* "$tmp/repo/"
# The mirror lists these but lacks their Debian diffs.
rm "$tmp/repo"/nodiff_2.0-1.debian.tar.* "$tmp/repo"/good_1.2-1.debian.tar.* "$tmp/repo"/upok_3.0-1.debian.tar.*
(cd "$tmp/repo" && dpkg-scansources . /dev/null 2>/dev/null | gzip -9 > Sources.gz)
echo "deb-src [trusted=yes] file:$tmp/repo ./" > "$tmp/sources.list"

# in_cache COMMAND...: a script of this folder on the test's own cache, file and repository.
in_cache() {
  ZORVET_MINGW_CACHE="$tmp/cache" ZORVET_SOURCES_PINS="$tmp/pins" ZORVET_APT_SOURCES="$tmp/sources.list" "$@"
}
unpack_of() { in_cache bash -c '. "$1/common.sh"; unpack "$2"' _ "$here" "$1"; }

printf '# test\ngood 1.0-1\nnodiff 2.0-1\nmissing 9.9-1\n' > "$tmp/pins"
dir="$(unpack_of good 2>"$tmp/err")" || fail "good 1.0-1 did not unpack: $(cat "$tmp/err")"
[ "$(cat "$dir/state")" = patched ] || fail "good 1.0-1 was unpacked without its patch"
[ "$(cat "$tmp/cache/work/src/good/.version")" = "good 1.0-1" ] || fail "good was not unpacked at its pinned 1.0-1"

printf '# test\ngood 1.3-1\n' > "$tmp/pins"
if unpack_of good >/dev/null 2>"$tmp/err"; then fail "good 1.3-1, which the lists lack, was unpacked"; fi
want="[cross] stop: good 1.3-1 is not in the source lists any more (they have: 1.2-1 1.1-1 1.0-1); scripts/cross/pin-sources.sh moves"
grep -qF "$want" "$tmp/err" || fail "the missing version was not told in its line: $(cat "$tmp/err")"
[ "$(grep -c . "$tmp/err")" = 1 ] || fail "more than one line for the missing version: $(cat "$tmp/err")"

printf 'nodiff 2.0-1\n' > "$tmp/pins"
if unpack_of nodiff >/dev/null 2>"$tmp/err"; then fail "nodiff was unpacked without its Debian diff"; fi
grep -qF "[cross] stop: nodiff 2.0-1: its Debian diff (nodiff_2.0-1.debian.tar." "$tmp/err" ||
  fail "the missing diff was not named: $(cat "$tmp/err")"
[ ! -e "$tmp/cache/work/src/nodiff/.version" ] || fail "nodiff counts as unpacked"

# A line marked as a revision that patches nothing upstream: without its diff
# the checked upstream tarball is unpacked, said in one line and recorded as
# such; a tarball of another hash than the file's stops, naming both; with its
# diff there, Debian's patches are applied as for any package.
sha_of() { sha256sum "$tmp/repo/$1" | cut -d' ' -f1; }
upok="$(sha_of upok_3.0.orig.tar.gz)" other="$(printf '0%.0s' {1..64})"
printf 'upok 3.0-1 upstream-sha256=%s # nothing patched\n' "$upok" > "$tmp/pins"
dir="$(unpack_of upok 2>"$tmp/err")" || fail "marked upok without its diff did not unpack: $(cat "$tmp/err")"
[ "$(cat "$dir/state")" = unpatched ] || fail "upok was not unpacked from its upstream tarball"
want="[cross] upok 3.0-1: built from its upstream tarball upok_3.0.orig.tar.gz (SHA-256 $upok, as its .dsc and"
want+=" $tmp/pins say), its Debian diff upok_3.0-1.debian.tar."
{ grep -qF "$want" "$tmp/err" && grep -q 'being missing from the mirror; allowed as: nothing patched$' "$tmp/err"; } ||
  fail "the upstream tarball was not told in its line: $(cat "$tmp/err")"
[ "$(grep -c . "$tmp/err")" = 1 ] || fail "more than one line for the upstream tarball: $(cat "$tmp/err")"
ZORVET_MINGW_PREFIX="$tmp/cache/recorded" in_cache bash -c '. "$1/common.sh"; record_source upok' _ "$here"
[ "$(cat "$tmp/cache/recorded/zorvet-sources.txt")" = "upok 3.0-1 upstream-tarball upok_3.0.orig.tar.gz sha256=$upok" ] ||
  fail "the prefix's record does not say upok came from its upstream tarball: $(cat "$tmp/cache/recorded/zorvet-sources.txt")"
[ -z "$(unpack_of upok 2>&1 >/dev/null)" ] || fail "the kept upstream unpack was made again"
printf 'upok 3.0-1 upstream-sha256=%s # nothing patched\n' "$other" > "$tmp/pins"
if unpack_of upok >/dev/null 2>"$tmp/err"; then fail "upok was unpacked from a tarball of another hash than the file's"; fi
[ "$(grep -v '^\[cross\] upok: unpacking 3.0-1 again' "$tmp/err")" = "[cross] stop: upok 3.0-1: its upstream tarball"\
" upok_3.0.orig.tar.gz has SHA-256 $upok, $tmp/pins allows $other" ] || fail "the other hash did not stop, naming both: $(cat "$tmp/err")"
[ ! -e "$tmp/cache/work/src/upok/.version" ] || fail "upok counts as unpacked after a mismatched hash"
rm -rf "$tmp/cache/work/src/good"
printf 'good 1.0-1 upstream-sha256=%s # nothing patched\n' "$(sha_of good_1.0.orig.tar.gz)" > "$tmp/pins"
dir="$(unpack_of good 2>"$tmp/err")" || fail "marked good with its diff did not unpack: $(cat "$tmp/err")"
[ "$(cat "$dir/state")" = patched ] || fail "marked good with its diff there was unpacked without its patch"
[ ! -s "$tmp/err" ] || fail "marked good with its diff there said: $(cat "$tmp/err")"

# pin-sources.sh: the newest version the mirror has whole (1.2-1 lacks its
# diff); a package with none keeps its line, is named, and the command fails.
printf '# kept\ngood 1.0-1\n' > "$tmp/pins"
in_cache "$here/pin-sources.sh" > "$tmp/out" 2>&1 || fail "pin-sources.sh failed: $(cat "$tmp/out")"
[ "$(cat "$tmp/pins")" = "$(printf '# kept\ngood 1.1-1')" ] || fail "pin-sources.sh wrote: $(cat "$tmp/pins")"
grep -qxF "good 1.0-1 → 1.1-1" "$tmp/out" || fail "pin-sources.sh did not say what moved: $(cat "$tmp/out")"
printf 'good 1.1-1\nnodiff 1.9-1\n' > "$tmp/pins"
if in_cache "$here/pin-sources.sh" > "$tmp/out" 2>&1; then fail "pin-sources.sh passed over nodiff: $(cat "$tmp/out")"; fi
[ "$(cat "$tmp/pins")" = "$(printf 'good 1.1-1\nnodiff 1.9-1')" ] || fail "pin-sources.sh wrote: $(cat "$tmp/pins")"
grep -qF "[cross] stop: no version of nodiff that the lists name can be had whole from the mirror (tried: 2.0-1)" "$tmp/out" ||
  fail "pin-sources.sh did not name nodiff: $(cat "$tmp/out")"

# A moved version loses its mark, said; a package whose only version is marked
# and whole but for its diff counts as available.
printf 'good 1.0-1 upstream-sha256=%s # r\nupok 3.0-1 upstream-sha256=%s # nothing patched\n' \
  "$(sha_of good_1.0.orig.tar.gz)" "$upok" > "$tmp/pins"
in_cache "$here/pin-sources.sh" > "$tmp/out" 2>&1 || fail "pin-sources.sh failed on marked lines: $(cat "$tmp/out")"
[ "$(cat "$tmp/pins")" = "$(printf 'good 1.1-1\nupok 3.0-1 upstream-sha256=%s # nothing patched' "$upok")" ] ||
  fail "pin-sources.sh wrote: $(cat "$tmp/pins")"
grep -qxF "good: its upstream-sha256 mark held for 1.0-1 alone and is dropped" "$tmp/out" ||
  fail "pin-sources.sh did not say the mark was dropped: $(cat "$tmp/out")"

# A prefix built from the file below; then zlib's and libpng's builds stand,
# freetype's version moves: freetype and cairo (built against it) are stale.
pins="$(printf '%s\n' "qt6-base 6-1" "gmp 1-1" "libpng1.6 1-1" "freetype 1-1" "pixman 1-1" "cairo 1-1")"
echo "$pins" > "$tmp/pins"
mkdir -p "$tmp/cache/prefix"
printf '%s\n' "zlib 1" "qtbase 6-1" "gmp 1-1" "libpng 1-1" "freetype 1-1" "pixman 1-1" "cairo 1-1" > "$tmp/cache/prefix/.parts"
echo "$pins" > "$tmp/cache/prefix/zorvet-sources.txt"
stale() { ZORVET_MINGW_PREFIX="$tmp/cache/prefix" in_cache bash -c '. "$1/common.sh"; stale_parts' _ "$here"; }
[ -z "$(stale)" ] || fail "an unchanged file made parts stale: $(stale)"
sed -i 's/^freetype .*/freetype 2-1/' "$tmp/pins"
[ "$(stale)" = "$(printf 'freetype freetype 1-1 → 2-1\ncairo built against freetype')" ] ||
  fail "a changed freetype made stale: $(stale)"
# The whole build on that prefix, with freetype moved to a version the lists
# lack: it stops in that one line before touching the prefix.
all="qt6-base $(dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null || echo 6-1)"
for p in gmp openssl icu sqlite3 pugixml fmtlib libzip libxlsxwriter libpng1.6 freetype pixman cairo curl googletest \
         nlohmann-json3 cpp-httplib; do all+=$'\n'"$p 1-1"; done
echo "$all" > "$tmp/cache/prefix/zorvet-sources.txt"
sed 's/^freetype .*/freetype 2-1/' "$tmp/cache/prefix/zorvet-sources.txt" > "$tmp/pins"
printf '%s 1\n' zlib qtbase gmp openssl icu sqlite3 pugixml fmt libzip libxlsxwriter libpng freetype pixman cairo curl \
  googletest headers > "$tmp/cache/prefix/.parts"
cp "$tmp/cache/prefix/.parts" "$tmp/parts-before"
if ZORVET_MINGW_PREFIX="$tmp/cache/prefix" in_cache "$here/build-prefix.sh" >"$tmp/out" 2>&1; then
  fail "the build went on with freetype 2-1: $(cat "$tmp/out")"
fi
[ "$(cat "$tmp/out")" = "[cross] stop: freetype 2-1 is not in the source lists any more (they name none);"\
" scripts/cross/pin-sources.sh moves $tmp/pins to the versions now available" ] ||
  fail "the build did not stop in the one line: $(cat "$tmp/out")"
cmp -s "$tmp/parts-before" "$tmp/cache/prefix/.parts" || fail "the stopped build changed the prefix's parts"
echo "sources-test: pinned versions unpacked patched, a version the lists lack and a missing diff stop in one" \
     "line, a marked revision without its diff unpacked from its checked upstream tarball, pin-sources.sh moves the file, a changed version rebuilds its part and those built against it, a stopped build leaves the prefix as it was"
