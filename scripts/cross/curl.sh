#!/usr/bin/env bash
# curl over Schannel: Windows' own TLS and certificate store, so peers stay
# verified without a CA bundle; the proxy variables are still read.
. "$(dirname "$0")/common.sh"
done_ curl && exit 0
src="$(unpack curl)"
. "$ZORVET_ROOT/scripts/cross/cmake-lib.sh"
cmake_lib curl "$src" -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_WINDOWS_SSPI=ON \
  -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF -DHTTP_ONLY=ON \
  -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF \
  -DCURL_ZLIB=ON -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none -DCURL_DISABLE_LDAP=ON
pc_cflags "$PREFIX/lib/pkgconfig/libcurl.pc" "-DCURL_STATICLIB "
mark curl curl
