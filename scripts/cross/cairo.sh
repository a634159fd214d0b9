#!/usr/bin/env bash
# cairo with the image, PDF, Win32 and FreeType back-ends (no fontconfig: fonts
# are files the program names), static.
. "$(dirname "$0")/common.sh"
done_ cairo && exit 0
src="$(unpack cairo)"
# Debian's patches touch configure.ac and the Makefile.am files (maintainer mode,
# exported symbols of the shared library); the shipped configure is used as it
# is, so the generated files are made newer again and automake is not asked for.
# Its warning flags also turn on _FORTIFY_SOURCE, whose checks MinGW-w64 only
# has in libssp-0.dll; the static library would then need that DLL.
(cd "$src" && sed -i 's/ -Wp,-D_FORTIFY_SOURCE=2//' configure && touch aclocal.m4 && sleep 1 && touch configure && sleep 1 &&
   find . -name Makefile.in -exec touch {} + && touch config.h.in)
b="$BLD/cairo"; rm -rf "$b"; mkdir -p "$b"; cd "$b"
$NICE "$src/configure" --host=$HOST --prefix="$PREFIX" --enable-static --disable-shared \
  --enable-win32=yes --enable-win32-font=yes --enable-ft=yes --enable-fc=no \
  --enable-png=yes --enable-pdf=yes --enable-ps=no --enable-svg=no --enable-script=no \
  --enable-xlib=no --enable-xcb=no --enable-gobject=no --enable-interpreter=no --enable-trace=no \
  --enable-full-testing=no --enable-gtk-doc=no \
  CFLAGS="-O2 -DCAIRO_WIN32_STATIC_BUILD" >configure.log
$NICE make -j "$JOBS" -C src >make.log
make -C src install >install.log
. "$ZORVET_ROOT/scripts/cross/cmake-lib.sh"
for pc in "$PREFIX"/lib/pkgconfig/cairo*.pc; do pc_cflags "$pc" "-DCAIRO_WIN32_STATIC_BUILD "; done
mark cairo cairo
