#!/usr/bin/env bash
. "$(dirname "$0")/common.sh"
done_ pixman && exit 0
src="$(unpack pixman)"
b="$BLD/pixman"; rm -rf "$b"; mkdir -p "$b"; cd "$b"
$NICE "$src/configure" --host=$HOST --prefix="$PREFIX" --enable-static --disable-shared \
  --disable-gtk --disable-libpng --disable-openmp >configure.log
$NICE make -j "$JOBS" -C pixman >make.log
make -C pixman install >install.log
make install-pkgconfigDATA >>install.log
mark pixman pixman
