#!/usr/bin/env bash
. "$(dirname "$0")/common.sh"
done_ libxlsxwriter && exit 0
src="$(unpack libxlsxwriter)"
. "$(dirname "$0")/cmake-lib.sh"
cmake_lib libxlsxwriter "$src" -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DUSE_SYSTEM_MINIZIP=OFF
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
Requires.private: zlib
Libs: -L\${libdir} -lxlsxwriter
Cflags: -I\${includedir}
PC
fi
mark libxlsxwriter libxlsxwriter
