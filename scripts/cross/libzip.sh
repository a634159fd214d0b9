#!/usr/bin/env bash
. "$(dirname "$0")/common.sh"
done_ libzip && exit 0
src="$(unpack libzip)"
. "$ZORVET_ROOT/scripts/cross/cmake-lib.sh"
cmake_lib libzip "$src" -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
  -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=ON -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
pc_cflags "$PREFIX/lib/pkgconfig/libzip.pc" "-DZIP_STATIC "
mark libzip libzip
