#!/usr/bin/env bash
# GMP with its C++ interface (gmpxx), static.
. "$(dirname "$0")/common.sh"
done_ gmp && exit 0
src="$(unpack gmp)"
# Debian's tarball leaves out the manual; its patch drops doc/ from Makefile.am but
# the shipped configure still wants doc/Makefile.in, so give it a do-nothing one.
if [ ! -f "$src/doc/Makefile.in" ]; then
  mkdir -p "$src/doc"
  printf '.DEFAULT:\n\t@:\nall install check clean distclean:\n\t@:\n' > "$src/doc/Makefile.in"
fi
b="$BLD/gmp"; rm -rf "$b"; mkdir -p "$b"; cd "$b"
$NICE "$src/configure" --host=$HOST --prefix="$PREFIX" --enable-cxx --enable-static --disable-shared \
  CC="$CC" CXX="$CXX" >configure.log
$NICE make -j "$JOBS" >make.log
make install >install.log
mark gmp gmp
