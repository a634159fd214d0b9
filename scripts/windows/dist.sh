#!/usr/bin/env bash
# dist.sh PREFIX ZORVET_EXE DEST: lays out the folder that is copied to a Windows
# PC as it is. Debian has no windeployqt, so every file is listed here.
set -euo pipefail
prefix="$1" exe="$2" dest="$3"
gccdir="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"

qt_dlls=(Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll)
plugins=(platforms/qwindows.dll styles/qwindowsvistastyle.dll)
runtime=("$gccdir/libstdc++-6.dll" "$gccdir/libgcc_s_seh-1.dll" /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll)
translations=(/usr/share/qt6/translations/qtbase_tr.qm)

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

# Every DLL that a file of the folder imports is either in the folder or part of
# Windows (an import library of MinGW-w64, or an api-ms-win-* API set).
shipped=" $(find "$dest" -name '*.dll' -printf '%f ' | tr 'A-Z' 'a-z')"
system=" $(ls /usr/x86_64-w64-mingw32/lib | sed -n 's/^lib\(.*\)\.a$/\1.dll/p' | tr 'A-Z' 'a-z' | tr '\n' ' ')"
missing=0
for dll in $(find "$dest" \( -name '*.dll' -o -name '*.exe' \) -exec x86_64-w64-mingw32-objdump -p {} + |
             sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u); do
  case "$shipped$system" in *" $dll "*) continue ;; esac
  case "$dll" in api-ms-win-*) continue ;; esac
  echo "dist: $dll is imported but neither shipped nor a Windows library" >&2
  missing=1
done
[ "$missing" = 0 ]
echo "dist: $dest ($(du -sh "$dest" | cut -f1))"
