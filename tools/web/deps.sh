#!/usr/bin/env bash
# Builds the web build's libraries (SDL2, Bullet, SQLite, libsndfile) from Debian's own sources with
# emscripten, once, into build/web-deps/prefix. Each library leaves a stamp; a stamped one is kept.
# Usage: tools/web/deps.sh BUILD_DIR
set -euo pipefail
mkdir -p "$1"
root=$(cd "$1" && pwd)
src=$root/src
prefix=$root/prefix
mkdir -p "$src" "$prefix"
export NODE_PATH=/usr/share/nodejs
jobs=${RIG_JOBS:-$(nproc 2>/dev/null || echo 2)}
# emcmake's test emulator asks node for a thread flag Node 20 refuses; try_run needs none of it.
emulator="-DCMAKE_CROSSCOMPILING_EMULATOR=node;--no-experimental-fetch"

# The Debian source package's upstream tarball, unpacked once.
unpack() {
  local pkg=$1 dir=$2
  [ -d "$src/$dir" ] && return 0
  (cd "$src" && { ls "${pkg}"_*.orig.tar.* >/dev/null 2>&1 || apt-get source -qq --download-only "$pkg"; })
  local tarball
  tarball=$(ls "$src/${pkg}"_*.orig.tar.* | grep -v -- '-www' | head -1)
  tar -C "$src" -xf "$tarball"
  [ -d "$src/$dir" ] || { echo "deps: $tarball did not unpack into $dir" >&2; exit 1; }
}

cmake_lib() {
  local name=$1 dir=$2
  shift 2
  [ -f "$prefix/.$name" ] && return 0
  echo "deps: building $name with emscripten" >&2
  rm -rf "$root/build-$name"
  emcmake cmake -S "$src/$dir" -B "$root/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$emulator" "$@" > "$root/build-$name.log" 2>&1 ||
    { tail -30 "$root/build-$name.log" >&2; exit 1; }
  cmake --build "$root/build-$name" -j "$jobs" >> "$root/build-$name.log" 2>&1 &&
    cmake --install "$root/build-$name" >> "$root/build-$name.log" 2>&1 ||
    { tail -30 "$root/build-$name.log" >&2; exit 1; }
  touch "$prefix/.$name"
}

# Bullet: only the three libraries the game links (not the soft bodies, inverse dynamics or Bullet 3),
# with its headers as its own install lays them out.
bullet_lib() {
  local dir=$1 b=$root/build-bullet
  shift
  [ -f "$prefix/.bullet" ] && return 0
  echo "deps: building bullet with emscripten" >&2
  rm -rf "$b"
  emcmake cmake -S "$src/$dir" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release "$emulator" "$@" > "$b.log" 2>&1 &&
    cmake --build "$b" -j "$jobs" --target BulletDynamics BulletCollision LinearMath >> "$b.log" 2>&1 ||
    { tail -30 "$b.log" >&2; exit 1; }
  mkdir -p "$prefix/lib" "$prefix/include/bullet"
  for l in BulletDynamics BulletCollision LinearMath; do cp "$b/src/$l/lib$l.a" "$prefix/lib/"; done
  (cd "$src/$dir/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  touch "$prefix/.bullet"
}

# SQLite's source tree makes its one-file amalgamation with native tools (tclsh, lemon); that file
# is then compiled for the web without threads or extension loading. One long compile of one file:
# it runs beside the other libraries' builds.
sqlite_lib() {
  [ -f "$prefix/.sqlite" ] && return 0
  echo "deps: building sqlite with emscripten" >&2
  local b=$root/build-sqlite
  rm -rf "$b" && mkdir -p "$b"
  (cd "$b" && "$src/sqlite3-3.40.1/configure" --disable-tcl > "$b.log" 2>&1 && make sqlite3.c >> "$b.log" 2>&1) ||
    { tail -30 "$b.log" >&2; return 1; }
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -c "$b/sqlite3.c" -o "$b/sqlite3.o"
  mkdir -p "$prefix/lib" "$prefix/include"
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/"
  touch "$prefix/.sqlite"
}

unpack libsdl2 SDL2-2.26.5
unpack bullet bullet3-3.24
unpack sqlite3 sqlite3-3.40.1
unpack libsndfile libsndfile-1.2.0

sqlite_lib &
sqlite_job=$!

cmake_lib sdl2 SDL2-2.26.5 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF

bullet_lib bullet3-3.24 -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET3=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
  -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF

cmake_lib sndfile libsndfile-1.2.0 -DBUILD_SHARED_LIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
  -DBUILD_TESTING=OFF -DBUILD_REGTEST=OFF -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF -DENABLE_CPACK=OFF \
  -DINSTALL_MANPAGES=OFF -DENABLE_PACKAGE_CONFIG=ON

wait "$sqlite_job" || { echo "deps: sqlite failed; see $root/build-sqlite.log" >&2; exit 1; }
# Header-only libraries come from the Debian packages the desktop build uses.
mkdir -p "$prefix/include/stb"
cp -r /usr/include/nlohmann "$prefix/include/"
cp /usr/include/stb/stb_truetype.h /usr/include/stb/stb_image_write.h /usr/include/stb/stb_rect_pack.h "$prefix/include/stb/"
echo "deps: ready in $prefix" >&2
