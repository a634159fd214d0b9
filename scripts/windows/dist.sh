#!/usr/bin/env bash
# dist.sh PREFIX ZORVET_EXE DEST: lays out the folder that is copied to a Windows
# PC as it is; `dist.sh --inputs PREFIX ZORVET_EXE` lists the files it is made
# of, for make. Debian has no windeployqt, so every file is listed here. The
# folder is made under a name of its own and takes DEST's place only when
# complete and checked, so a reader of DEST never sees it half-made.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
inputs=""
if [ "$1" = --inputs ]; then inputs=1; shift; fi
prefix="$1" exe="$2"
gccdir="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"

qt_dlls=(Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll)
plugins=(platforms/qwindows.dll styles/qwindowsvistastyle.dll)
runtime=("$gccdir/libstdc++-6.dll" "$gccdir/libgcc_s_seh-1.dll" /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll)
translations=(/usr/share/qt6/translations/qtbase_tr.qm)

if [ -n "$inputs" ]; then
  printf '%s\n' "$exe" "${qt_dlls[@]/#/$prefix/bin/}" "${plugins[@]/#/$prefix/plugins/}" "${runtime[@]}" \
    "${translations[@]}" "$0" "$here/check-imports.sh"
  exit 0
fi
final="${3%/}"
dest="$final.new"

rm -rf "$dest"
mkdir -p "$dest/platforms" "$dest/styles" "$dest/translations"
cp "$exe" "$dest/zorvet.exe"
x86_64-w64-mingw32-strip "$dest/zorvet.exe"
for f in "${qt_dlls[@]}"; do cp "$prefix/bin/$f" "$dest/"; done
for f in "${plugins[@]}"; do cp "$prefix/plugins/$f" "$dest/$f"; done
for f in "${runtime[@]}"; do cp "$f" "$dest/"; done
for f in "${translations[@]}"; do cp "$f" "$dest/translations/"; done
# Debian ships the runtime DLLs with their symbols; the folder needs none.
find "$dest" -name "*.dll" -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
# Qt looks for its plugins and translations beside the executable.
printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' > "$dest/qt.conf"

"$here/check-imports.sh" "$dest"
rm -rf "$final.old"
if [ -e "$final" ]; then mv "$final" "$final.old"; fi
mv "$dest" "$final"
rm -rf "$final.old"
echo "dist: $final ($(du -sh "$final" | cut -f1))"
