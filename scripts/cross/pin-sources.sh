#!/usr/bin/env bash
# Moves sources.txt beside this script to the source package versions the
# mirror has now: for each package the newest version the lists name whose
# files, its Debian diff among them, can all be downloaded; for qt6-base the
# version of the host's Qt (its moc, rcc and uic build the prefix's Qt). Fetches
# the lists anew first and prints what moved; the file is then the developer's
# to commit. A package no version of which can be had whole keeps its line and
# is named, and the command then ends with an error.
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/common.sh"
[ -f "$PINS" ] || { stop "no $PINS_REL"; exit 1; }
rm -f "$APTDIR/updated"
apt_private
out="$PINS.new" scratch="$WORK/pin-sources"
trap 'rm -rf "$scratch" "$out"' EXIT
: > "$out"
status=0
while IFS= read -r line; do
  read -r pkg old _ <<<"$line"
  case "$pkg" in '' | '#'*) echo "$line" >> "$out"; continue ;; esac
  candidates="$(listed_versions "$pkg")"
  if [ "$pkg" = qt6-base ] && [ -n "$(host_qt_version)" ]; then candidates="$(host_qt_version)"; fi
  new=""
  for v in $candidates; do
    rm -rf "$scratch"; mkdir -p "$scratch"
    if (cd "$scratch" && apt-get "${APT_OPTS[@]}" source --download-only -qq "$pkg=$v" >/dev/null 2>&1); then
      new="$v"; break
    fi
  done
  if [ -z "$new" ]; then
    stop "no version of $pkg that the lists name can be had whole from the mirror (tried: $(tr '\n' ' ' <<<"$candidates" |
         sed 's/ $//')); its line stays as it was"
    echo "$line" >> "$out"
    status=1
    continue
  fi
  [ "$new" = "$old" ] || echo "$pkg $old → $new"
  echo "$pkg $new" >> "$out"
done < "$PINS"
mv "$out" "$PINS"
echo "$PINS_REL: written; commit it"
exit "$status"
