#!/usr/bin/env bash
# Redraws the look gallery of docs/look.md: every shot is the game itself drawn
# headless (offscreen OpenGL, fixed 1/60 s steps, so a shot is the same on
# every run). Usage: scripts/look-gallery.sh GAME_BINARY OUT_DIR
# Exits 77 (skipped) when the machine has no offscreen OpenGL context.
set -uo pipefail
game=${1:?usage: look-gallery.sh GAME_BINARY OUT_DIR}
out=${2:?usage: look-gallery.sh GAME_BINARY OUT_DIR}
mkdir -p "$out"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# Small pictures: the gallery stays a few hundred kilobytes.
W=480
H=270
failed=0

shot() {
    local name=$1 w=$2 h=$3
    shift 3
    # A fixed seed and preferences kept in memory: the same picture every run, no stored files.
    "$game" --headless --width "$w" --height "$h" --seed 7 --prefs "" --mode "${MODE:-offline}" \
        --screenshot "$out/$name.png" "$@" \
        >"$logs/$name.log" 2>&1
    local rc=$?
    if [ $rc -eq 2 ]; then
        echo "no offscreen OpenGL context: gallery skipped"
        exit 77
    fi
    if [ $rc -ne 0 ] || [ ! -s "$out/$name.png" ]; then
        echo "shot $name failed (exit $rc):"
        tail -20 "$logs/$name.log"
        failed=1
        return
    fi
    if grep -q "\[error\]" "$logs/$name.log"; then
        echo "shot $name logged errors:"
        grep "\[error\]" "$logs/$name.log"
        failed=1
    fi
    echo "$name.png $(stat -c %s "$out/$name.png") bytes"
}

shot commons-top "$W" "$H" --after 8
shot commons-free "$W" "$H" --after 8 --free-look
shot greenhouse-top "$W" "$H" --after 8 --room-view Greenhouse
shot cargo-hold-top "$W" "$H" --after 8 --room-view "Cargo Hold"
shot moon-pool-free "$W" "$H" --after 8 --room-view "Moon Pool" --free-look
shot crowd-30 "$W" "$H" --after 6.5 --players 30
# Free play: the local character is crew, whose light the sabotage takes.
MODE=freeplay shot lights-out "$W" "$H" --after 8 --lights-out --room-view "Generator Room"
shot meeting "$W" "$H" --after 10 --meeting-after 1
shot wet-lab-portrait "$H" "$W" --after 8 --room-view "Wet Lab"
exit $failed
