#!/usr/bin/env bash
# The DLL check of dist.sh on two small folders: a DLL that imports only
# kernel32.dll passes, one that imports msvcr120.dll (a redistributable
# MinGW-w64 has an import library for) fails and is named, and a file that is
# no DLL fails.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cc=x86_64-w64-mingw32-gcc-posix
probe() {  # probe LIB FUNCTION: a DLL in $tmp/LIB that imports FUNCTION from LIB
  mkdir -p "$tmp/$1"
  printf '__declspec(dllimport) int %s(void);\nint probe(void) { return %s(); }\n' "$2" "$2" > "$tmp/$1/probe.c"
  $cc -shared -nostdlib -Wl,-e,probe -o "$tmp/$1/probe.dll" "$tmp/$1/probe.c" -l"$1"
}
probe kernel32 GetLastError
probe msvcr120 _getpid
"$here/check-imports.sh" "$tmp/kernel32" || { echo "check-imports-test: FAILED: kernel32.dll refused" >&2; exit 1; }
if out="$("$here/check-imports.sh" "$tmp/msvcr120" 2>&1)"; then
  echo "check-imports-test: FAILED: an import of msvcr120.dll passed" >&2
  exit 1
fi
grep -q 'msvcr120.dll' <<<"$out" || { echo "check-imports-test: FAILED: msvcr120.dll not named: $out" >&2; exit 1; }
# A file objdump cannot read stops the check; it does not pass for importing nothing.
mkdir -p "$tmp/broken"
printf 'MZ not a DLL' > "$tmp/broken/broken.dll"
if "$here/check-imports.sh" "$tmp/broken" 2>/dev/null; then
  echo "check-imports-test: FAILED: an unreadable DLL passed" >&2
  exit 1
fi
echo "check-imports-test: msvcr120.dll and an unreadable DLL refused, kernel32.dll taken"
