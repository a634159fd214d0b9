#!/usr/bin/env bash
# Moves sources.txt beside this script to the source package versions the lists
# have now: for each package the newest they name, for qt6-base the version of
# the host's Qt (its moc, rcc and uic build the prefix's Qt). Fetches the lists
# anew first and prints what moved; the file is then the developer's to commit.
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/common.sh"
[ -f "$PINS" ] || { stop "no $PINS_REL"; exit 1; }
rm -f "$APTDIR/updated"
apt_private
out="$PINS.new"
: > "$out"
while IFS= read -r line; do
  read -r pkg old _ <<<"$line"
  case "$pkg" in '' | '#'*) echo "$line" >> "$out"; continue ;; esac
  new="$(listed_versions "$pkg" | head -1)"
  if [ "$pkg" = qt6-base ] && [ -n "$(host_qt_version)" ]; then new="$(host_qt_version)"; fi
  [ -n "$new" ] || { rm -f "$out"; stop "the source lists name no version of $pkg"; exit 1; }
  [ "$new" = "$old" ] || echo "$pkg $old → $new"
  echo "$pkg $new" >> "$out"
done < "$PINS"
mv "$out" "$PINS"
echo "$PINS_REL: written; commit it"
