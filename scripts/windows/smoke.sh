#!/usr/bin/env bash
# smoke.sh DIST WORK: the installer made from the folder DIST and the real
# program under Wine, on an X server of its own, in a Wine prefix of its own,
# everything under WORK/smoke (made anew). Installs silently into
# C:\Program Files\Zorvet, starts zorvet.exe there and waits for its main
# window: one of the process it started, with the exact title. Checks that the
# data went under %APPDATA%\Zorvet and not beside the program, then uninstalls
# silently and checks that the data is still there.
# Everything runs as on a PC that has only Windows and the installed folder:
# no WINEPATH, the current folder the installation's, and a search path of
# Windows' own folders, so a DLL missing from the folder fails the start.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ -f "$1/zorvet.exe" ] || { echo "smoke: FAILED: no zorvet.exe in $1" >&2; exit 1; }
dist="$(cd "$1" && pwd)"
out="$(mkdir -p "$2" && cd "$2" && pwd)/smoke"
rm -rf "$out"
mkdir -p "$out"
version="$(sed -n 's/^project(zorvet VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")"
title="Zorvet $version - Sözleşme, Hakediş ve Fiyat Farkı Yönetim Sistemi"
export LC_ALL=C.UTF-8
export ZORVET_WINEPREFIX="$out/wine"
unset ZORVET_WINE_EXIT_LOG
run() { ZORVET_WINE_BARE=1 "$here/wine-run" "$@"; }
ws() { WINEPREFIX="$ZORVET_WINEPREFIX" "$(command -v wineserver || echo /usr/lib/wine/wineserver64)" "$@"; }
fail() { echo "smoke: FAILED: $*" >&2; exit 1; }

xvfb_pid="" app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  ws -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# The installer of this folder, whatever else lies in the build folder.
"$here/installer.sh" "$dist" "$out" >"$out/installer.log" 2>&1 ||
  { cat "$out/installer.log" >&2; fail "the installer could not be made from $dist"; }
setup="$out/Zorvet-$version-setup.exe"

# The X server picks a free display itself and names it once it listens.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
for _ in $(seq 150); do
  display="$(grep -m1 -x '[0-9][0-9]*' "$out/display" || true)"
  [ -n "$display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.2
done
[ -n "$display" ] || { cat "$out/xvfb.log" >&2; fail "Xvfb named no display within 30 s"; }
export DISPLAY=":$display"
answered=""
for _ in $(seq 150); do
  xwininfo -root >/dev/null 2>&1 && { answered=1; break; }
  sleep 0.2
done
[ -n "$answered" ] || fail "the X server on $DISPLAY did not answer within 30 s"
echo "smoke: X server of its own on $DISPLAY"

drive_c="$ZORVET_WINEPREFIX/drive_c"
run wineboot --init >/dev/null 2>&1 || true
run "$setup" /S || fail "the installer exited with an error"
installed="$drive_c/Program Files/Zorvet"
[ -f "$installed/zorvet.exe" ] || fail "zorvet.exe is not under C:\\Program Files\\Zorvet"
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller"
echo "smoke: installed into C:\\Program Files\\Zorvet"

search_path="$(cd "$installed" && run cmd /c 'echo %PATH%' | tr -d '\r')"
IFS=';' read -r -a entries <<<"$search_path"
for entry in "${entries[@]}"; do
  case "${entry,,}" in '' | 'c:\windows' | 'c:\windows\'*) ;; *) fail "a folder outside Windows on the search path: $entry" ;; esac
done
(cd "$installed" && exec env ZORVET_WINE_BARE=1 "$here/wine-run" 'C:\Program Files\Zorvet\zorvet.exe') \
  >"$out/zorvet.log" 2>&1 &
app_pid=$!
# The started process and those it started: Wine marks each window with the
# process it belongs to.
mine() {
  local all="$app_pid" next="$app_pid"
  while next="$(pgrep -d, -P "$next" 2>/dev/null)"; do all+=",$next"; done
  echo ",$all,"
}
found=""
for _ in $(seq 120); do
  for id in $(xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
    xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -qF "= \"$title\"" || continue
    pid="$(xprop -id "$id" _NET_WM_PID 2>/dev/null | sed -n 's/.* = \([0-9]*\)$/\1/p')"
    if [ -n "$pid" ] && [[ "$(mine)" == *",$pid,"* ]]; then found="$id"; break 2; fi
  done
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.5
done
if [ -z "$found" ]; then
  cat "$out/zorvet.log" >&2
  ended="still running after 60 s"
  if ! kill -0 "$app_pid" 2>/dev/null; then
    code=0; wait "$app_pid" || code=$?
    ended="it ended with exit code $code"
  fi
  app_pid=""
  fail "no window titled \"$title\" of the started program ($ended)"
fi
echo "smoke: main window \"$title\""
if [ -n "${ZORVET_SMOKE_SHOT:-}" ] && command -v xwd >/dev/null; then
  xwd -root -silent > "$out/smoke.xwd" || true
fi

appdata="$(find "$drive_c/users" -maxdepth 4 -type d -path '*/AppData/Roaming' | head -1)"
[ -n "$appdata" ] && [ -f "$appdata/Zorvet/data/brevol.db" ] || fail "no database under %APPDATA%\\Zorvet\\data"
[ ! -e "$installed/data" ] || fail "data was written beside the program"
echo "smoke: data under %APPDATA%\\Zorvet"

kill "$app_pid" 2>/dev/null || true
ws -k 2>/dev/null || true
app_pid=""
# The uninstaller copies itself to the temporary folder and returns at once:
# wait until the last Wine process is gone.
run 'C:\Program Files\Zorvet\uninstall.exe' /S || fail "the uninstaller exited with an error"
ws -w
[ ! -e "$installed/zorvet.exe" ] || fail "zorvet.exe is still installed"
[ ! -e "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zorvet/Zorvet.lnk" ] || fail "the Start menu entry is still there"
[ -f "$appdata/Zorvet/data/brevol.db" ] || fail "the uninstaller removed the user's data"
echo "smoke: uninstalled; %APPDATA%\\Zorvet kept"
