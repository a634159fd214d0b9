#!/usr/bin/env bash
# The test runner of windows-test on a small ctest project. A test whose first
# run ended before any line of the test framework (without a word, or with only
# a line of Wine's own) and which then passes is named as not started, with
# what was printed, and the run passes. One that printed a framework line and
# then died, or printed its own words, is flaky and fails the run; one that
# fails twice fails it too.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/src"
# once NAME CODE [LINES...]: the first time it runs, prints LINES (to standard
# error, as Wine does) and exits with CODE, noting the end as wine-run does;
# passes after.
cat > "$tmp/src/once.sh" <<'SH'
#!/bin/sh
[ -f "$0.$1" ] && { echo "Running main() from gtest_main.cc"; exit 0; }
touch "$0.$1"
name="$1" code="$2"; shift 2
for line in "$@"; do echo "$line" >&2; done
echo "$code 0.170 test.exe --gtest_filter=$name" >> "$ZORVET_WINE_EXIT_LOG"
exit "$code"
SH
chmod +x "$tmp/src/once.sh"
wine_line='wine client error:0: recvmsg: Connection reset by peer'
cat > "$tmp/src/CMakeLists.txt" <<CM
cmake_minimum_required(VERSION 3.16)
project(runner NONE)
enable_testing()
add_test(NAME Passes COMMAND sh -c "echo fine")
add_test(NAME SilentOnce COMMAND \${CMAKE_CURRENT_SOURCE_DIR}/once.sh SilentOnce 3)
add_test(NAME WineSaysOnce COMMAND \${CMAKE_CURRENT_SOURCE_DIR}/once.sh WineSaysOnce 1 "$wine_line")
CM
cmake -S "$tmp/src" -B "$tmp/ok" >/dev/null
out="$("$here/run-tests.sh" "$tmp/ok" 2 2>&1)" ||
  { echo "run-tests-test: FAILED: a program that never started failed the run: $out" >&2; exit 1; }
for line in 'NOT STARTED (its program ended with exit code 3 after 0.170 s before any line of the test framework, nothing printed; passed when run again): SilentOnce' \
            "NOT STARTED (its program ended with exit code 1 after 0.170 s before any line of the test framework, Wine said \"$wine_line\"; passed when run again): WineSaysOnce"; do
  grep -qF "windows-test: $line" <<<"$out" || { echo "run-tests-test: FAILED: not said: $line: $out" >&2; exit 1; }
done

cat >> "$tmp/src/CMakeLists.txt" <<'CM'
add_test(NAME CrashesOnce COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/once.sh CrashesOnce 139 "Running main() from gtest_main.cc"
         "[==========] Running 1 test from 1 test suite." "[ RUN      ] CrashesOnce.Test")
add_test(NAME SaysOnce COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/once.sh SaysOnce 3 "[ RUN      ] SaysOnce")
add_test(NAME AlwaysFails COMMAND sh -c "echo broken; exit 1")
CM
rm -f "$tmp/src"/once.sh.*
cmake -S "$tmp/src" -B "$tmp/bad" >/dev/null
if out="$("$here/run-tests.sh" "$tmp/bad" 2 2>&1)"; then
  echo "run-tests-test: FAILED: a flaky and a failing test passed the run: $out" >&2
  exit 1
fi
for line in 'NOT STARTED (its program ended with exit code 3 after 0.170 s before any line of the test framework, nothing printed; passed when run again): SilentOnce' \
            "NOT STARTED (its program ended with exit code 1 after 0.170 s before any line of the test framework, Wine said \"$wine_line\"; passed when run again): WineSaysOnce" \
            'FLAKY (failed once, then passed; not a known Wine flake): CrashesOnce' \
            'FLAKY (failed once, then passed; not a known Wine flake): SaysOnce' 'FAILED twice: AlwaysFails'; do
  grep -qF "windows-test: $line" <<<"$out" || { echo "run-tests-test: FAILED: not said: $line: $out" >&2; exit 1; }
done
echo "run-tests-test: a program that never started (silent, or with Wine's line only) named and let pass;" \
     "a crash after the framework's first line, a flaky and a failing test fail the run"
