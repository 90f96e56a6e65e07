#!/usr/bin/env bash
# Builds the browser version of the game with Debian's emscripten: its
# libraries first (scripts/build-web-deps.sh, cached by version), then the
# game with the `web` preset into build/web/apps/game/ (game.html, .js, .wasm,
# .data). Prints the page's folder on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$(scripts/build-web-deps.sh | tail -1)
export GAME_WEB_PREFIX=$prefix
# emcc's JS optimiser needs Debian's node-acorn, which a Node.js from another
# vendor does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if command -v ccache >/dev/null 2>&1; then export GAME_COMPILER_LAUNCHER=ccache; fi
# A configure against another prefix (new library versions) starts afresh.
if [ ! -f build/web/build.ninja ] || ! grep -qF "GAME_WEB_PREFIX:UNINITIALIZED=$prefix" build/web/CMakeCache.txt 2>/dev/null &&
    ! grep -qF "GAME_WEB_PREFIX:PATH=$prefix" build/web/CMakeCache.txt 2>/dev/null; then
    rm -rf build/web
    cmake --preset web >/dev/null
fi
cmake --build build/web -j "${GAME_WEB_JOBS:-$(nproc)}" --target game_app
# The browser test's driver comes from scripts/setup-browser-tests.sh (tests/browser).
echo "$(pwd)/build/web/apps/game"
