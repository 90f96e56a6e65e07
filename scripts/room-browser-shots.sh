#!/usr/bin/env bash
# Draws the room-browser pictures of docs/menu.md: a room server on 127.0.0.1,
# four players who host crew rooms through the menu (1, 2 and 3 imposters, and a
# 30-player room), three who join them, then a fifth menu that opens the room
# browser and writes the pictures. Needs xvfb-run.
#
#   scripts/room-browser-shots.sh [build dir, default build/ci] [output dir, default docs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
out=${2:-docs}
game=$build/apps/game/game
server=$build/apps/room-server/room-server
port=${PORT:-$((40000 + RANDOM % 20000))}
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy

# No HTTP endpoints: no house ads or consent question over the pictures.
"$server" --bind 127.0.0.1 --name-port "$port" --region "eu:$((port + 1))" --http-port -1 \
  > "$work/server.log" 2>&1 &
pids+=($!)
sleep 0.5

# A player in a window of its own; the stored preferences answer the first-run questions.
player() {  # name, defaultlobby, game arguments...
  local name=$1 room=$2
  shift 2
  printf '{"CONSENT": 2, "ab": 2, "isAppRated": 1, "PlayerName": "%s", "defaultlobby": "%s"}' \
    "$name" "$room" > "$work/$name.json"
  timeout 180 xvfb-run -a "$game" --server "127.0.0.1:$port" --prefs "$work/$name.json" \
    --width 960 --height 540 --fps 20 --tap "HouseAd Close@5" "$@" > "$work/$name.log" 2>&1 &
  pids+=($!)
}
player Mira "Pump Hall" --tap Host10@5 --tap "Imposters 1@6" --tap "HostGame Create@6.5"
player Jonas "Galley Crew" --tap Host10@5 --tap "Imposters 2@6" --tap "HostGame Create@6.5"
player Ines "Sonar Night" --tap Host10@5 --tap "Imposters 3@6" --tap "HostGame Create@6.5"
player Theo "Moon Pool 30" --tap Host30@5 --tap "Imposters Next@6" --tap "Host30Game Create@6.5"
sleep 9
player Lukas "" --join "Galley Crew"
player Emil "" --join "Galley Crew"
player Sara "" --join "Moon Pool 30"
sleep 7

shot() {  # picture, width, height, extra taps...
  local picture=$1 w=$2 h=$3
  shift 3
  printf '{"CONSENT": 2, "ab": 2, "isAppRated": 1, "PlayerName": "Ana"}' > "$work/viewer.json"
  xvfb-run -a "$game" --server "127.0.0.1:$port" --prefs "$work/viewer.json" --width "$w" \
    --height "$h" --tap "HouseAd Close@4" --tap FindRooms@4 "$@" --screenshot "$out/$picture" \
    --after 7 > "$work/$picture.log" 2>&1
  echo "$out/$picture"
}
shot menu-rooms-landscape.png 960 540
shot menu-rooms-portrait.png 540 960
shot menu-rooms30-landscape.png 960 540 --tap "Show 30 Rooms@5"
