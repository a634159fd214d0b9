#!/usr/bin/env bash
# ICU: a host build for its data tools, then the Windows build with the data linked in.
. "$(dirname "$0")/common.sh"
done_ icu && exit 0
src="$(unpack icu)/source"
h="$BLD/icu-host"; b="$BLD/icu"
rm -rf "$h" "$b"; mkdir -p "$h" "$b"
(cd "$h" && env -u CC -u CXX -u AR -u RANLIB -u PKG_CONFIG_LIBDIR \
   $NICE "$src/configure" --disable-tests --disable-samples --disable-extras >configure.log &&
   $NICE make -j "$JOBS" >make.log)
cd "$b"
$NICE "$src/configure" --host=$HOST --prefix="$PREFIX" --with-cross-build="$h" \
  --enable-static --disable-shared --with-data-packaging=static \
  --disable-tests --disable-samples --disable-extras --disable-tools --disable-icuio --disable-layoutex \
  CFLAGS="-O2 -DU_STATIC_IMPLEMENTATION" CXXFLAGS="-O2 -DU_STATIC_IMPLEMENTATION" >configure.log
$NICE make -j "$JOBS" >make.log
# Its install copies the static data library into bin/ too, and fails when no
# library before it has made that folder.
mkdir -p "$PREFIX/bin"
make install >install.log
# Static ICU on Windows is named sicu*; CMake's FindICU looks for icu*.
for l in uc in dt; do cp "$PREFIX/lib/libsicu$l.a" "$PREFIX/lib/libicu$l.a"; done
mark icu icu
