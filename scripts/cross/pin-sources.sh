#!/usr/bin/env bash
# Moves sources.txt beside this script to the source package versions the
# mirror has now: for each package the newest version the lists name whose
# files, its Debian diff among them, can all be downloaded; for qt6-base the
# version of the host's Qt (its moc, rcc and uic build the prefix's Qt). Fetches
# the lists anew first and prints what moved; the file is then the developer's
# to commit. A package no version of which can be had whole keeps its line and
# is named, and the command then ends with an error. A line marked as a
# revision that patches nothing upstream keeps its mark while it keeps its
# version, and counts as whole without its diff when its upstream tarball
# checks; a moved version loses the mark, said in the output.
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
  allowed="$(line_upstream "$line")"
  new=""
  for v in $candidates; do
    rm -rf "$scratch"; mkdir -p "$scratch"
    if missing="$(cd "$scratch" && fetch_source "$pkg" "$v" 2>/dev/null)"; then new="$v"; break; fi
    # The marked revision counts as whole when only its diff is missing and
    # its upstream tarball checks.
    if [ "$v" = "$old" ] && [ -n "$allowed" ] && only_the_diff "$missing" &&
       (cd "$scratch" && check_upstream "$pkg" "$v" "$allowed" >/dev/null); then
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
  if [ "$new" = "$old" ]; then echo "$line" >> "$out"; continue; fi
  echo "$pkg $old → $new"
  [ -z "$allowed" ] || echo "$pkg: its upstream-sha256 mark held for $old alone and is dropped"
  echo "$pkg $new" >> "$out"
done < "$PINS"
mv "$out" "$PINS"
echo "$PINS_REL: written; commit it"
exit "$status"
