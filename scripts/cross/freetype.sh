#!/usr/bin/env bash
. "$(dirname "$0")/common.sh"
done_ freetype && exit 0
src="$(unpack freetype)"
. "$ZORVET_ROOT/scripts/cross/cmake-lib.sh"
cmake_lib freetype "$src" -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  -DPNG_LIBRARY="$PREFIX/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$PREFIX/include"
mark freetype freetype
