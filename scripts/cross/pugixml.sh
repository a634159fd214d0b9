#!/usr/bin/env bash
. "$(dirname "$0")/common.sh"
done_ pugixml && exit 0
src="$(unpack pugixml)"
. "$ZORVET_ROOT/scripts/cross/cmake-lib.sh"
cmake_lib pugixml "$src" -DPUGIXML_BUILD_TESTS=OFF
mark pugixml pugixml
