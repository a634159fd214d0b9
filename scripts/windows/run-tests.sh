#!/usr/bin/env bash
# run-tests.sh BUILD_DIR JOBS: the test programs of a Windows build under Wine.
# Each test runs once; a failed one runs once more, alone. One that passes then
# is flaky: it is named as such, and it fails the run unless it is on the list
# of known Wine flakes beside this script.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1" jobs="$2"
known="$here/known-flakes.txt"

cd "$build"
rm -f Testing/Temporary/LastTestsFailed.log
if ctest --output-on-failure -j "$jobs"; then exit 0; fi
[ -s Testing/Temporary/LastTestsFailed.log ] || exit 1
first="$(sed 's/^[0-9]*://' Testing/Temporary/LastTestsFailed.log | sort -u)"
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
  else
    echo "windows-test: FLAKY (failed once, then passed; not a known Wine flake): $name"
    status=1
  fi
done <<<"$first"
exit "$status"
