#!/usr/bin/env bash
# cairo with the image, PDF, Win32 and FreeType back-ends (no fontconfig: fonts
# are files the program names), static.
. "$(dirname "$0")/common.sh"
done_ cairo && exit 0
src="$(unpack cairo)"
b="$BLD/cairo"; rm -rf "$b"; mkdir -p "$b"; cd "$b"
$NICE "$src/configure" --host=$HOST --prefix="$PREFIX" --enable-static --disable-shared \
  --enable-win32=yes --enable-win32-font=yes --enable-ft=yes --enable-fc=no \
  --enable-png=yes --enable-pdf=yes --enable-ps=no --enable-svg=no --enable-script=no \
  --enable-xlib=no --enable-xcb=no --enable-gobject=no --enable-interpreter=no --enable-trace=no \
  --enable-full-testing=no --enable-gtk-doc=no \
  CFLAGS="-O2 -DCAIRO_WIN32_STATIC_BUILD" >configure.log
$NICE make -j "$JOBS" -C src >make.log
make -C src install >install.log
. "$(dirname "$0")/cmake-lib.sh"
for pc in "$PREFIX"/lib/pkgconfig/cairo*.pc; do pc_cflags "$pc" "-DCAIRO_WIN32_STATIC_BUILD "; done
mark cairo cairo
