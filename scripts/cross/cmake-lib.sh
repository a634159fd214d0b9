# cmake_lib NAME SRC [ARGS…]: configure, build and install a CMake library, static.
cmake_lib() {
  local name="$1" src="$2"; shift 2
  local b="$BLD/$name"
  rm -rf "$b"
  $NICE cmake -S "$src" -B "$b" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$ZORVET_ROOT/scripts/cross/mingw-toolchain.cmake" \
    -DZORVET_MINGW_PREFIX="$PREFIX" -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" \
    "$@" >"$BLD/$name.configure.log"
  $NICE cmake --build "$b" -j "$JOBS" >"$BLD/$name.build.log"
  cmake --install "$b" >"$BLD/$name.install.log"
}

# pc_cflags FILE FLAGS: static Windows libraries need a define so their headers
# drop __declspec(dllimport); pkg-config users then get it too.
pc_cflags() {
  grep -q -- "$2" "$1" || sed -i "s|^Cflags:|Cflags: $2|" "$1"
}
