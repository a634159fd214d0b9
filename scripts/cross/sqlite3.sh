#!/usr/bin/env bash
# SQLite: Debian ships the full source tree; the amalgamation is made on the host
# (needs tclsh) and compiled into a static library.
. "$(dirname "$0")/common.sh"
done_ sqlite3 && exit 0
src="$(unpack sqlite3)"
b="$BLD/sqlite3"; rm -rf "$b"; mkdir -p "$b"; cd "$b"
env -u CC -u CXX -u AR -u RANLIB "$src/configure" --disable-tcl >configure.log
$NICE make sqlite3.c sqlite3.h >make.log
# Thread-safe (the store opens with FULLMUTEX), double-quoted strings refused,
# and the extensions Debian's own library enables.
opts=(-DSQLITE_THREADSAFE=1 -DSQLITE_DQS=0 -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_FTS5
      -DSQLITE_ENABLE_JSON1 -DSQLITE_ENABLE_RTREE -DSQLITE_ENABLE_MATH_FUNCTIONS
      -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_SECURE_DELETE
      -DSQLITE_MAX_VARIABLE_NUMBER=250000)
$NICE $CC -O2 "${opts[@]}" -c sqlite3.c -o sqlite3.o
$AR rcs libsqlite3.a sqlite3.o
mkdir -p "$PREFIX/include" "$PREFIX/lib/pkgconfig"
cp sqlite3.h "$src/src/sqlite3ext.h" "$PREFIX/include/" 2>/dev/null || cp sqlite3.h "$PREFIX/include/"
cp libsqlite3.a "$PREFIX/lib/"
ver="$(cat "$src/VERSION")"
cat > "$PREFIX/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: SQLite
Description: SQL database engine
Version: $ver
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
PC
mark sqlite3 sqlite3
