#!/usr/bin/env bash
# zlib comes as Debian's binary package; only its static library is copied in, so
# every later library links it in rather than needing zlib1.dll.
. "$(dirname "$0")/common.sh"
done_ zlib && exit 0
sys=/usr/$HOST
mkdir -p "$PREFIX/include" "$PREFIX/lib/pkgconfig"
cp "$sys/include/zlib.h" "$sys/include/zconf.h" "$PREFIX/include/"
cp "$sys/lib/libz.a" "$PREFIX/lib/"
sed "s|^prefix=.*|prefix=$PREFIX|" "$sys/lib/pkgconfig/zlib.pc" > "$PREFIX/lib/pkgconfig/zlib.pc"
echo "zlib $(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)" >> "$PREFIX/.parts"
