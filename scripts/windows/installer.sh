#!/usr/bin/env bash
# installer.sh DIST OUTDIR: builds Zorvet-<version>-setup.exe from the dist folder,
# under a name of its own first, so the setup at its own name is always whole.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
dist="$(cd "$1" && pwd)" out="$(mkdir -p "$2" && cd "$2" && pwd)"
version="$(sed -n 's/^project(zorvet VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")"
files="$out/installer-files.nsh" unfiles="$out/installer-unfiles.nsh"
: > "$files"; : > "$unfiles"
# The file lists come from the folder itself, so the installer and the
# uninstaller always agree with dist.sh.
(cd "$dist" && find . -type d ! -name . | sed 's|^\./||' | sort) | while read -r d; do
  echo "CreateDirectory \"\$INSTDIR\\${d//\//\\}\"" >> "$files"
done
(cd "$dist" && find . -type f | sed 's|^\./||' | sort) | while read -r f; do
  w="${f//\//\\}"
  d="$(dirname "$f")"
  [ "$d" = . ] && d="" || d="\\${d//\//\\}"
  echo "SetOutPath \"\$INSTDIR$d\"" >> "$files"
  echo "File \"$dist/$f\"" >> "$files"
  echo "Delete \"\$INSTDIR\\$w\"" >> "$unfiles"
done
echo 'SetOutPath "$INSTDIR"' >> "$files"
(cd "$dist" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r) | while read -r d; do
  echo "RMDir \"\$INSTDIR\\${d//\//\\}\"" >> "$unfiles"
done
setup="$out/Zorvet-$version-setup.exe"
rm -f "$setup.part"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DOUTFILE="$setup.part" \
  -DFILES="$files" -DUNFILES="$unfiles" "$here/zorvet.nsi"
mv -f "$setup.part" "$setup"
echo "installer: $setup"
