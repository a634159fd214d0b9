#!/usr/bin/env bash
# Header-only libraries: nlohmann-json (with its CMake package) and cpp-httplib
# (the test programs' fake servers).
. "$(dirname "$0")/common.sh"
done_ headers && exit 0
. "$ZORVET_ROOT/scripts/cross/cmake-lib.sh"
src="$(unpack nlohmann-json3)"
cmake_lib nlohmann-json "$src" -DJSON_BuildTests=OFF -DJSON_Install=ON
src="$(unpack cpp-httplib)"
cp "$src/httplib.h" "$PREFIX/include/"
ver="$(sed -n 's/^#define CPPHTTPLIB_VERSION "\(.*\)"/\1/p' "$src/httplib.h")"
cat > "$PREFIX/lib/pkgconfig/cpp-httplib.pc" <<PC
prefix=$PREFIX
includedir=\${prefix}/include
Name: cpp-httplib
Description: A C++ HTTP/HTTPS server and client library (header only)
Version: $ver
Requires: openssl zlib
Libs: -lws2_32 -lcrypt32
Cflags: -I\${includedir} -DCPPHTTPLIB_OPENSSL_SUPPORT -DCPPHTTPLIB_ZLIB_SUPPORT
PC
mark headers cpp-httplib
