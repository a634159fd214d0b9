#!/usr/bin/env bash
# GoogleTest and GoogleMock for the cross-built test programs.
. "$(dirname "$0")/common.sh"
done_ googletest && exit 0
src="$(unpack googletest)"
. "$ZORVET_ROOT/scripts/cross/cmake-lib.sh"
cmake_lib googletest "$src" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF
mark googletest googletest
