#!/usr/bin/env bash
# Redraws the look gallery of docs/look.md: every shot is the game itself drawn
# headless (offscreen OpenGL, fixed 1/60 s steps, so a shot is the same on
# every run). Usage: scripts/look-gallery.sh GAME_BINARY OUT_DIR
# Every room of the base map is drawn in both match cameras (rooms/<room>-top.png
# from above, rooms/<room>-free.png in free-look), without the HUD; the rooms are
# read from the map file, so a new room gets its tiles without a change here. The cargo
# yard of find-blocks gets yard/*.png.
# Exits 77 (skipped) when the machine has no offscreen OpenGL context.
set -uo pipefail
game=${1:?usage: look-gallery.sh GAME_BINARY OUT_DIR}
out=${2:?usage: look-gallery.sh GAME_BINARY OUT_DIR}
root="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$out/rooms" "$out/yard"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# Small pictures: six bits a channel, the room tiles 320x180, the rest 480x270.
W=480
H=270
TW=320
TH=180
# Shots run side by side (each is one process with its own offscreen context).
jobs=$(( $(nproc) / 2 ))
[ "$jobs" -lt 1 ] && jobs=1
[ "$jobs" -gt 4 ] && jobs=4

shot_one() {
    local name=$1 w=$2 h=$3
    shift 3
    local log="$logs/${name//\//_}.log"
    # A fixed seed and preferences kept in memory: the same picture every run, no stored files.
    "$game" --headless --width "$w" --height "$h" --seed 7 --prefs "" --mode "${MODE:-offline}" \
        --screenshot "$out/$name.png" --screenshot-bits 6 "$@" >"$log" 2>&1
    local rc=$?
    if [ $rc -eq 2 ]; then
        echo "no offscreen OpenGL context"
        return 77
    fi
    if [ $rc -ne 0 ] || [ ! -s "$out/$name.png" ]; then
        echo "shot $name failed (exit $rc):"
        tail -20 "$log"
        return 1
    fi
    if grep -q "\[error\]" "$log"; then
        echo "shot $name logged errors:"
        grep "\[error\]" "$log"
        return 1
    fi
    echo "$name.png $(stat -c %s "$out/$name.png") bytes"
}

# Each shot leaves its exit status in the log folder: `wait -n` reaps jobs on the way.
shot() {
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    local rcfile="$logs/${1//\//_}.rc"
    { shot_one "$@"; echo $? >"$rcfile"; } &
}

# "Sonar Room" -> sonar-room
slug() { echo "$1" | tr '[:upper:]' '[:lower:]' | tr -cs 'a-z0-9' '-' | sed 's/-$//'; }

while IFS= read -r room; do
    s=$(slug "$room")
    shot "rooms/$s-top" "$TW" "$TH" --after 7 --no-hud --room-view "$room" --top-down
    shot "rooms/$s-free" "$TW" "$TH" --after 7 --no-hud --room-view "$room"
done < <(sed -nE 's/^room +[^ ]+ +"([^"]+)".*/\1/p' "$root/assets/maps/base.map")

# The flooded cargo yard of find-blocks (its camera is always from above), the scene alone
# in an offline room (the same every run, unlike a room through the service): the runners'
# pen before the chase, then the chase.
shot yard/cargo-yard-start "$TW" "$TH" --after 4 --no-hud --fb-autopilot --scene findblocks
shot yard/cargo-yard-chase "$TW" "$TH" --after 8 --no-hud --fb-autopilot --scene findblocks

shot crowd-30 "$W" "$H" --after 6.5 --players 30
# Free play: the local character is crew, whose light the sabotage takes (seen from above,
# where the vision shape shrinks).
MODE=freeplay shot lights-out "$W" "$H" --after 8 --lights-out --room-view "Generator Room" --top-down
shot meeting "$W" "$H" --after 10 --meeting-after 1
shot wet-lab-portrait "$H" "$W" --after 8 --room-view "Wet Lab"

wait
failed=0
for f in "$logs"/*.rc; do
    rc=$(cat "$f")
    if [ "$rc" -eq 77 ]; then
        echo "gallery skipped"
        exit 77
    fi
    [ "$rc" -ne 0 ] && failed=1
done
exit $failed
