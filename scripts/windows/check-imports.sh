#!/usr/bin/env bash
# check-imports.sh DIR: every DLL that a file of DIR imports is either in DIR or
# one that every supported Windows (10 and 11, Qt 6's own floor) has in its
# system folder. MinGW-w64 ships import libraries for many more (msvcr120.dll,
# d3dx9_43.dll, ...) that are redistributables a fresh Windows lacks, so the
# list is fixed here and grows only by hand, for a DLL of Windows itself.
set -euo pipefail
dir="$1"
system_dlls=(
  advapi32.dll authz.dll bcrypt.dll comdlg32.dll crypt32.dll d3d11.dll d3d9.dll dwmapi.dll dxgi.dll gdi32.dll
  imm32.dll kernel32.dll mpr.dll msvcrt.dll netapi32.dll ole32.dll oleaut32.dll shcore.dll shell32.dll
  shlwapi.dll user32.dll userenv.dll uxtheme.dll version.dll winmm.dll ws2_32.dll wtsapi32.dll
)
shipped=" $(find "$dir" -iname '*.dll' -printf '%f ' | tr 'A-Z' 'a-z')"
system=" ${system_dlls[*]} "
# Read first, so a file objdump cannot read stops the check instead of adding nothing.
imports="$(find "$dir" \( -iname '*.dll' -o -iname '*.exe' \) -exec x86_64-w64-mingw32-objdump -p {} + |
           sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)"
missing=0
for dll in $imports; do
  case "$shipped$system" in *" $dll "*) continue ;; esac
  # Windows' API sets, resolved by the loader itself (the optional ext-ms-win ones are not in every edition).
  case "$dll" in api-ms-win-*) continue ;; esac
  echo "dist: $dll is imported but neither shipped nor part of every Windows" >&2
  missing=1
done
[ "$missing" = 0 ]
