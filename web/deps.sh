#!/usr/bin/env bash
# Builds the C libraries the browser build links (SDL2, SDL2_image, FreeType,
# SDL2_ttf, SDL2_mixer, SQLite) with emcc from Debian's source packages of the
# versions the desktop build links, into one prefix: web/deps.sh BUILD_DIR.
# Each library is built once; its stamp names the version, so a new Debian
# version builds again and anything else is a cache hit. No emscripten ports:
# they download at build time.
set -euo pipefail

build=$(realpath -m "${1:?usage: web/deps.sh BUILD_DIR}")
root=$build/deps
prefix=$root/prefix
src=$root/src
apt=$root/apt
jobs=${KEYHOLE_WEB_JOBS:-4}
mkdir -p "$prefix" "$src" "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources"

# Source package and the binary package whose installed version the desktop links.
libs=(
  "libsdl2 libsdl2-dev"
  "freetype libfreetype-dev"
  "libsdl2-image libsdl2-image-dev"
  "libsdl2-ttf libsdl2-ttf-dev"
  "libsdl2-mixer libsdl2-mixer-dev"
  "sqlite3 libsqlite3-dev"
)

version_of() { dpkg-query -W -f='${Version}' "$1"; }

# apt with a private list of source indexes in the build tree; the machine's apt
# configuration is read for everything else (keys, proxies) and never changed.
apt_private() {
  apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/sources" \
          -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" "$@"
}

# The same archives and suites as the machine's Debian sources, as deb-src.
write_sources() {
  local out=$apt/sources/keyhole-src.sources
  : >"$out.new"
  for f in /etc/apt/sources.list.d/*.sources; do
    grep -q 'debian' "$f" || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$f" >>"$out.new"
    echo >>"$out.new"
  done
  mv "$out.new" "$out"
}

# Downloads and unpacks pkg=version into $src/pkg-version. apt checks the .dsc
# against the signed index; dpkg-source checks each tarball against the .dsc.
fetch() {
  local pkg=$1 ver=$2 dir=$src/$1-$2
  [[ -f $dir/.unpacked ]] && return
  [[ -f $apt/updated ]] || { write_sources; apt_private update -qq; touch "$apt/updated"; }
  rm -rf "$dir" && mkdir -p "$dir"
  # Lists from an earlier build may predate the version now installed: once more after an update.
  (cd "$dir" && apt_private source -qq --download-only "$pkg=$ver" >/dev/null) ||
    { apt_private update -qq && (cd "$dir" && apt_private source -qq --download-only "$pkg=$ver" >/dev/null); }
  local dsc
  dsc=$(ls "$dir"/*.dsc)
  (cd "$dir" && dpkg-source -x "$dsc" tree >"$dir/dpkg-source.log" 2>&1) ||
    { cat "$dir/dpkg-source.log" >&2; exit 1; }
  touch "$dir/.unpacked"
}

cmake_lib() {
  local dir=$1
  shift
  rm -rf "$dir/build"
  emcmake cmake -S "$dir/tree" -B "$dir/build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$dir/configure.log"
  cmake --build "$dir/build" -j "$jobs" >"$dir/build.log"
  cmake --install "$dir/build" >"$dir/install.log"
}

build_lib() {
  local pkg=$1 dir=$2
  case $pkg in
    libsdl2)
      cmake_lib "$dir" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF ;;
    freetype)
      cmake_lib "$dir" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON ;;
    libsdl2-image)
      cmake_lib "$dir" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON \
        -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
        -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF \
        -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
        -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF ;;
    libsdl2-ttf)
      cmake_lib "$dir" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
        -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" ;;
    libsdl2-mixer)
      cmake_lib "$dir" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
        -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON ;;
    sqlite3)
      # The source tree makes its amalgamation (one sqlite3.c) with tclsh, then emcc compiles that.
      # No WAL: its shared-memory index has no mmap here, and the rollback journal keeps a
      # commit whole on the browser's file system as well.
      rm -rf "$dir/build" && mkdir -p "$dir/build"
      (cd "$dir/build" && ../tree/configure --disable-tcl >"$dir/configure.log" && make sqlite3.c >"$dir/build.log")
      emcc -O2 -c "$dir/build/sqlite3.c" -o "$dir/build/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION \
        -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 \
        -DSQLITE_OMIT_WAL
      mkdir -p "$prefix/lib" "$prefix/include"
      emar rcs "$prefix/lib/libsqlite3.a" "$dir/build/sqlite3.o"
      cp "$dir/build/sqlite3.h" "$dir/build/sqlite3ext.h" "$prefix/include/" ;;
  esac
}

started=$(date +%s)
for entry in "${libs[@]}"; do
  read -r pkg bin <<<"$entry"
  ver=$(version_of "$bin")
  stamp=$prefix/.built-$pkg-$ver
  [[ -f $stamp ]] && continue
  echo "web deps: $pkg $ver"
  fetch "$pkg" "$ver"
  build_lib "$pkg" "$src/$pkg-$ver"
  touch "$stamp"
done
# nlohmann-json is headers only: the desktop's own copy, where the toolchain's searches reach it.
if [[ ! -d $prefix/share/cmake/nlohmann_json ]]; then
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -r /usr/include/nlohmann "$prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
fi
# SDL2_image, SDL2_ttf and SDL2_mixer install no pkg-config files when built with
# CMake for emscripten; the build finds them through these.
write_pc() {
  local name=$1 version=$2 libs=$3
  cat >"$prefix/lib/pkgconfig/$name.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $name built for the browser
Version: $version
Requires: sdl2
Libs: -L\${libdir} $libs
Cflags: -I\${includedir}/SDL2
PC
}
upstream() { version_of "$1" | sed -e 's/+.*//' -e 's/-.*//'; }
write_pc SDL2_image "$(upstream libsdl2-image-dev)" -lSDL2_image
write_pc SDL2_ttf "$(upstream libsdl2-ttf-dev)" "-lSDL2_ttf -lfreetype"
write_pc SDL2_mixer "$(upstream libsdl2-mixer-dev)" -lSDL2_mixer
elapsed=$(($(date +%s) - started))
((elapsed > 5)) && echo "web deps: built in ${elapsed}s"
exit 0
