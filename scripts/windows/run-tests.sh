#!/usr/bin/env bash
# run-tests.sh BUILD_DIR JOBS: the test programs of a Windows build under Wine.
# Each test runs once; a failed one runs once more, alone. One that passes then
# is flaky: it is named as such, and it fails the run unless it is on the list
# of known Wine flakes beside this script, or unless its program printed no
# line of the test framework's own the first time. A test program prints its
# first line ("Running main() from ...") before any test runs and flushes each
# line, so a program that ended before that never reached its tests, whatever
# Wine itself printed: Wine did not start it. That is named with Wine's words
# and the exit code Wine gave, and does not fail the run.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1" jobs="$2"
known="$here/known-flakes.txt"

cd "$build"
exits="$PWD/Testing/wine-exits.log"
mkdir -p Testing
rm -f Testing/Temporary/LastTestsFailed.log "$exits"
export ZORVET_WINE_EXIT_LOG="$exits"
if ctest --output-on-failure -j "$jobs"; then exit 0; fi
[ -s Testing/Temporary/LastTestsFailed.log ] || exit 1
first="$(sed 's/^[0-9]*://' Testing/Temporary/LastTestsFailed.log | sort -u)"
# The second run writes the log anew: the first run's outputs are kept here.
cp Testing/Temporary/LastTest.log Testing/first-run.log
cp "$exits" Testing/first-exits.log 2>/dev/null || : > Testing/first-exits.log

# NAME's output in the first run.
first_output() {
  awk -v name="$1" '
    $0 ~ /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); mine = ($0 == name); next }
    mine && /^Output:$/ { getline; out = 1; next }
    mine && out && /<end of output>$/ { sub(/<end of output>$/, ""); if ($0 != "") print; out = 0; next }
    mine && out { print }
  ' Testing/first-run.log | tr -d '\r'
}
# Whether OUTPUT holds a line of the test framework's own: its first line, its
# filter note, or one of its bracketed marks ("[==========]", "[ RUN      ]", ...).
framework_said() {
  grep -qE '^(Running main\(\) from |Note: Google Test filter = |\[ *(=+|-+|RUN|OK|FAILED|SKIPPED|PASSED|DISABLED) *\])' <<<"$1"
}
# What a program that never started printed, on one line.
wine_words() {
  local said
  said="$(grep -v '^[[:space:]]*$' <<<"$1" | head -3 | cut -c1-200 | sed ':a; N; $! ba; s/\n/ \/ /g')"
  if [ -n "$said" ]; then echo "Wine said \"$said\""; else echo "nothing printed"; fi
}
# The exit code Wine gave NAME's program in the first run.
exit_of() {
  local said
  said="$(awk -v filter="--gtest_filter=$1" \
    '{ for (i = 3; i <= NF; i++) if ($i == filter) { print $1 " after " $2 " s"; exit } }' Testing/first-exits.log)"
  echo "${said:-unknown}"
}

echo "windows-test: running the failed tests once more:"
sed 's/^/  /' <<<"$first"
# ctest rewrites the list only when something failed again.
still=""
if ! ctest --output-on-failure --rerun-failed; then
  still="$(sed 's/^[0-9]*://' Testing/Temporary/LastTestsFailed.log | sort -u)"
fi
status=0
while read -r name; do
  [ -n "$name" ] || continue
  if grep -qxF "$name" <<<"$still"; then
    echo "windows-test: FAILED twice: $name"
    status=1
  elif grep -v '^#' "$known" | grep -qxF "$name"; then
    echo "windows-test: FLAKY (a known Wine flake): $name"
  elif out="$(first_output "$name")"; ! framework_said "$out"; then
    echo "windows-test: NOT STARTED (its program ended with exit code $(exit_of "$name") before any line of" \
         "the test framework, $(wine_words "$out"); passed when run again): $name"
  else
    echo "windows-test: FLAKY (failed once, then passed; not a known Wine flake): $name"
    status=1
  fi
done <<<"$first"
exit "$status"
