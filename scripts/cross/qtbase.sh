#!/usr/bin/env bash
# qtbase as shared DLLs: Core, Gui, Widgets, Test, the qwindows platform plugin and
# the Vista style. The host tools (moc, rcc, uic) are Debian's own Qt of the same version.
. "$(dirname "$0")/common.sh"
done_ qtbase && exit 0
src="$(unpack qt6-base)"
b="$BLD/qtbase"
# A compiler cache only where the machine has one: install-deps does not bring it.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# A build cut off half-way goes on where it stopped.
[ -f "$b/build.ninja" ] || $NICE cmake -S "$src" -B "$b" -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$ZORVET_ROOT/scripts/cross/mingw-toolchain.cmake" \
  -DZORVET_MINGW_PREFIX="$PREFIX" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  "${launcher[@]}" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF \
  -DFEATURE_tabletevent=OFF -DFEATURE_vulkan=OFF -DFEATURE_zstd=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF \
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_libpng=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_icu=OFF \
  -DFEATURE_direct2d=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_directwrite3=OFF -DFEATURE_accessibility=ON
$NICE cmake --build "$b" -j "$JOBS"
cmake --install "$b"
mark qtbase qt6-base
