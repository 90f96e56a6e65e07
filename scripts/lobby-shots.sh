#!/bin/bash
# Draws the room-lobby pictures of docs/menu.md, which need several players in
# one room: a room server on loopback, four players who walk the hall and
# chat, and a fifth who takes the pictures (under xvfb-run).
#   scripts/lobby-shots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
build=${1:-build/release}
out=${2:-docs}
game=$build/apps/game/game
server=$build/apps/room-server/room-server
port=${LOBBY_SHOTS_PORT:-7455}
tmp=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    [ -n "${LOBBY_SHOTS_KEEP:-}" ] && echo "logs in $tmp" || rm -rf "$tmp"
}
trap cleanup EXIT
export DEEPSTATION_HOUSE_ADS_FAIL=-1 SDL_AUDIODRIVER=dummy

"$server" --bind 127.0.0.1 --name-port "$port" --region "eu:$((port + 1))" \
    --http-port "$((port + 25))" > "$tmp/server.log" 2>&1 &
pids+=($!)
sleep 1

# name|colour|symbols|chat lines
walkers=("Ann|1|0|hi all, who is hosting?" "Bo|2|0|me, starting soon" "Cy|3|0|what the fuck is this room" "Dee|7|0|")
player() {  # name colour symbols extra-args...
    local name=$1 colour=$2 symbols=$3
    shift 3
    printf '{"CONSENT":1,"PlayerName":"%s","currentSkin":%s,"ColorSymbols":%s}\n' \
        "$name" "$colour" "$symbols" > "$tmp/$name.json"
    xvfb-run -a "$game" --server "127.0.0.1:$port" --prefs "$tmp/$name.json" --fps 30 \
        --mode online "$@"
}
start_walkers() {
    local i=0
    for w in "${walkers[@]}"; do
        IFS='|' read -r name colour symbols line <<< "$w"
        local say=()
        [ -n "$line" ] && say=(--say "$line" --say-every 4)
        player "$name" "$colour" "$symbols" --width 320 --height 180 --lobby-walk \
            "${say[@]}" --screenshot "$tmp/$name.png" --after 600 > "$tmp/$name.log" 2>&1 &
        pids+=($!)
        i=$((i + 1))
        sleep 0.7
    done
}
shot() {  # picture width height after extra-args...
    local pic=$1 w=$2 h=$3 after=$4
    shift 4
    player Mira 0 "${SYMBOLS:-0}" --width "$w" --height "$h" --screenshot "$out/$pic" \
        --after "$after" "$@" > "$tmp/shot.log" 2>&1 || { cat "$tmp/shot.log"; exit 1; }
    echo "drew $out/$pic"
}

start_walkers
sleep 3
shot lobby-walk-landscape.png 960 540 9 --lobby-walk
shot lobby-walk-portrait.png 540 960 9 --lobby-walk
shot lobby-chat.png 960 540 9 --lobby-walk --say "on my way" --tap LobbyChatButton --tap-after 8
shot lobby-appearance.png 960 540 9 --lobby-corner --tap SkinPanelButton --tap-after 7.5
SYMBOLS=1 shot lobby-symbols.png 960 540 9 --lobby-corner --tap SkinPanelButton --tap-after 7.5
