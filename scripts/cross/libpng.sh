#!/usr/bin/env bash
. "$(dirname "$0")/common.sh"
done_ libpng && exit 0
src="$(unpack libpng1.6)"
. "$ZORVET_ROOT/scripts/cross/cmake-lib.sh"
cmake_lib libpng "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
mark libpng libpng1.6
