#!/usr/bin/env bash
. "$(dirname "$0")/common.sh"
done_ libxlsxwriter && exit 0
src="$(unpack libxlsxwriter)"
. "$ZORVET_ROOT/scripts/cross/cmake-lib.sh"
# OpenSSL's MD5, as Debian builds it: the bundled one clashes with libcrypto's.
cmake_lib libxlsxwriter "$src" -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DUSE_SYSTEM_MINIZIP=OFF -DUSE_OPENSSL_MD5=ON \
  -DOPENSSL_ROOT_DIR="$PREFIX" -DOPENSSL_USE_STATIC_LIBS=ON
pc="$PREFIX/lib/pkgconfig/xlsxwriter.pc"
if [ ! -f "$pc" ]; then
  ver="$(sed -n 's/^#define LXW_VERSION "\(.*\)"/\1/p' "$src/include/xlsxwriter.h")"
  cat > "$pc" <<PC
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: xlsxwriter
Description: A C library for creating Excel XLSX files
Version: $ver
Requires.private: zlib libcrypto
Libs: -L\${libdir} -lxlsxwriter
Cflags: -I\${includedir}
PC
fi
grep -q libcrypto "$pc" || sed -i 's/^Requires.private:.*/& libcrypto/; t; $ a Requires.private: libcrypto' "$pc"
mark libxlsxwriter libxlsxwriter
