#!/usr/bin/env bash
# OpenSSL, static: libcrypto for the program (SHA-256); libssl only for the test
# programs' own HTTPS server.
. "$(dirname "$0")/common.sh"
done_ openssl && exit 0
src="$(unpack openssl)"
b="$BLD/openssl"; rm -rf "$b"; mkdir -p "$b"; cd "$b"
# Configure adds the cross prefix to CC itself.
env -u CC -u CXX -u AR -u RANLIB CC=gcc-posix CXX=g++-posix \
  $NICE perl "$src/Configure" mingw64 no-shared no-tests no-engine no-module \
  --cross-compile-prefix=$HOST- --prefix="$PREFIX" --libdir=lib >configure.log
$NICE make -j "$JOBS" build_generated >make.log
$NICE make -j "$JOBS" libcrypto.a libssl.a libcrypto.pc libssl.pc openssl.pc >>make.log
mkdir -p "$PREFIX/include" "$PREFIX/lib/pkgconfig"
cp -r "$src/include/openssl" "$PREFIX/include/"
cp include/openssl/*.h "$PREFIX/include/openssl/"
cp libcrypto.a libssl.a "$PREFIX/lib/"
for pc in libcrypto libssl openssl; do
  sed "s|^prefix=.*|prefix=$PREFIX|; s|^libdir=.*|libdir=\${exec_prefix}/lib|" $pc.pc > "$PREFIX/lib/pkgconfig/$pc.pc"
done
mark openssl openssl
