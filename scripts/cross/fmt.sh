#!/usr/bin/env bash
. "$(dirname "$0")/common.sh"
done_ fmt && exit 0
src="$(unpack fmtlib)"
. "$ZORVET_ROOT/scripts/cross/cmake-lib.sh"
cmake_lib fmt "$src" -DFMT_TEST=OFF -DFMT_DOC=OFF
mark fmt fmtlib
