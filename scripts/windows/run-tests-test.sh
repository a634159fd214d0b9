#!/usr/bin/env bash
# The test runner of windows-test on a small ctest project: a test that fails
# once without a word and then passes is named as not started and the run
# passes; one that fails once having printed something is flaky and fails the
# run; one that fails twice fails it too.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/src"
# once NAME [WORDS]: fails the first time it runs (printing WORDS), passes after.
cat > "$tmp/src/once.sh" <<'SH'
#!/bin/sh
[ -f "$0.$1" ] && exit 0
touch "$0.$1"
[ -n "${2:-}" ] && echo "$2"
exit 3
SH
chmod +x "$tmp/src/once.sh"
cat > "$tmp/src/CMakeLists.txt" <<'CM'
cmake_minimum_required(VERSION 3.16)
project(runner NONE)
enable_testing()
add_test(NAME Passes COMMAND sh -c "echo fine")
add_test(NAME SilentOnce COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/once.sh silent)
CM
cmake -S "$tmp/src" -B "$tmp/ok" >/dev/null
out="$("$here/run-tests.sh" "$tmp/ok" 2 2>&1)" || { echo "run-tests-test: FAILED: a silent first failure failed the run: $out" >&2; exit 1; }
grep -q 'NOT STARTED (its program ended with exit code unknown, before printing anything; passed when run again): SilentOnce' <<<"$out" ||
  { echo "run-tests-test: FAILED: the silent failure was not named: $out" >&2; exit 1; }

cat >> "$tmp/src/CMakeLists.txt" <<'CM'
add_test(NAME SaysOnce COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/once.sh says "[ RUN      ] SaysOnce")
add_test(NAME AlwaysFails COMMAND sh -c "echo broken; exit 1")
CM
rm -f "$tmp/src"/once.sh.*
cmake -S "$tmp/src" -B "$tmp/bad" >/dev/null
if out="$("$here/run-tests.sh" "$tmp/bad" 2 2>&1)"; then
  echo "run-tests-test: FAILED: a flaky and a failing test passed the run: $out" >&2
  exit 1
fi
for line in 'NOT STARTED (its program ended with exit code unknown, before printing anything; passed when run again): SilentOnce' \
            'FLAKY (failed once, then passed; not a known Wine flake): SaysOnce' 'FAILED twice: AlwaysFails'; do
  grep -qF "windows-test: $line" <<<"$out" || { echo "run-tests-test: FAILED: not said: $line: $out" >&2; exit 1; }
done
echo "run-tests-test: a silent first failure named and let pass, a flaky and a failing test fail the run"
