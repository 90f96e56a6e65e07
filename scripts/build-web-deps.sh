#!/usr/bin/env bash
# Builds the browser build's third-party libraries with emcc into a prefix of
# ours: SDL2, Bullet and Recast/Detour from Debian's source packages (Debian's
# emscripten ships no library ports), ImGui's sources from its source package,
# and the header-only pieces copied from the installed Debian -dev packages so
# both builds compile against the same versions. Nothing else is downloaded.
#
# The prefix is keyed by every version that goes into it and reused while the
# key holds. Prints the prefix path on its last line.
#   scripts/build-web-deps.sh [work-dir]     (default build/web-deps)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
work=${1:-$root/build/web-deps}
mkdir -p "$work"
work=$(cd "$work" && pwd)

command -v emcmake >/dev/null || { echo "build-web-deps: emcc not found (scripts/setup-deps.sh installs emscripten)" >&2; exit 1; }

# A private apt configuration with deb-src entries for the archive the machine
# already uses; the system's own sources stay untouched.
apt_dir=$work/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources.list.d"
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$apt_dir/sources.list.d/src.sources"
elif [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$apt_dir/sources.list.d/src.list"
else
    echo "build-web-deps: no apt sources found to derive deb-src entries from" >&2
    exit 1
fi
A=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
   -o "Dir::State::Lists=$apt_dir/lists" -o Debug::NoDropPrivs=true -o APT::Sandbox::User=root)
if [ -z "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mtime -7 2>/dev/null | head -1)" ]; then
    apt-get "${A[@]}" -qq update
fi

SOURCES=(libsdl2 bullet recastnavigation imgui)
HEADERS=(libglm-dev nlohmann-json3-dev libfmt-dev libspdlog-dev libstb-dev libcli11-dev)
src_version() { apt-cache "${A[@]}" showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1; }

key_text="emcc $(emcc --version 2>/dev/null | sed -n 1p)"
declare -A VER
for s in "${SOURCES[@]}"; do
    VER[$s]=$(src_version "$s")
    [ -n "${VER[$s]}" ] || { echo "build-web-deps: no source package $s in the archive" >&2; exit 1; }
    key_text+=" $s=${VER[$s]}"
done
for h in "${HEADERS[@]}"; do
    v=$(dpkg-query -W -f='${Version}' "$h" 2>/dev/null) || { echo "build-web-deps: $h is not installed (scripts/setup-deps.sh)" >&2; exit 1; }
    key_text+=" $h=$v"
done
key=$(printf '%s' "$key_text" | sha1sum | cut -c1-12)
prefix=$work/prefix-$key
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

echo "build-web-deps: building into $prefix ($key_text)" >&2
rm -rf "$prefix"
mkdir -p "$prefix/include" "$prefix/lib" "$prefix/src"
srcs=$work/src
mkdir -p "$srcs"

# Unpacks one source package (downloaded once per version) and prints its folder.
unpack() {
    local pkg=$1 ver=${VER[$1]} up dir
    up=${ver#*:}
    dir=$srcs/$pkg-$up
    if [ ! -d "$dir" ]; then
        (cd "$srcs" && apt-get "${A[@]}" -qq source --download-only "$pkg=$ver" >&2)
        local dsc
        dsc=$(ls "$srcs"/"${pkg}"_*.dsc | grep -F "_${up}.dsc" | head -1)
        dpkg-source -x --no-check "$dsc" "$dir" >&2
    fi
    echo "$dir"
}

cm() {  # configure, build and install one CMake project with emcc
    local src=$1 bld=$2
    shift 2
    emcmake cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$bld.log" 2>&1 ||
        { tail -30 "$bld.log" >&2; exit 1; }
    cmake --build "$bld" --target install >>"$bld.log" 2>&1 || { tail -30 "$bld.log" >&2; exit 1; }
}

bdir=$work/build-$key
rm -rf "$bdir"
mkdir -p "$bdir"

cm "$(unpack libsdl2)" "$bdir/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cm "$(unpack bullet)" "$bdir/bullet" -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF
cm "$(unpack recastnavigation)" "$bdir/recast" -DRECASTNAVIGATION_DEMO=OFF \
    -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF

# ImGui: core and the two backends as sources; the game's build compiles them.
imgui=$(unpack imgui)
mkdir -p "$prefix/src/imgui/backends"
cp "$imgui"/imgui*.cpp "$imgui"/imgui*.h "$imgui"/imconfig.h "$imgui"/imstb_*.h "$prefix/src/imgui/"
cp "$imgui"/backends/imgui_impl_sdl.* "$imgui"/backends/imgui_impl_opengl3*.h \
    "$imgui"/backends/imgui_impl_opengl3.cpp "$prefix/src/imgui/backends/"

# Header-only pieces, from the installed packages of the desktop build.
for d in glm nlohmann fmt spdlog stb CLI; do cp -r "/usr/include/$d" "$prefix/include/"; done
# spdlog's Debian tweak picks the external fmt, which header-only fmt serves.

# emscripten 3.1.6's libc++ has coroutines only under std::experimental; the
# compiler accepts them there, so <coroutine> names them in std.
mkdir -p "$prefix/include/compat"
cat >"$prefix/include/compat/coroutine" <<'COROUTINE'
#pragma once
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
COROUTINE

rm -rf "$bdir"
echo "$key_text" >"$prefix/.complete"
echo "$prefix"
