#!/usr/bin/env bash
# Redraws every picture listed in docs/screenshots.txt with the built game.
#   scripts/screenshots.sh [build dir]      (default build/release)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$root/build/release}/apps/game/game"
[ -x "$game" ] || { echo "no game binary at $game (build first)" >&2; exit 1; }
export SDL_AUDIODRIVER=dummy
# A data folder of its own: stored preferences (a player's name) would change the pictures.
GAME_DATA_DIR="$(mktemp -d)"
export GAME_DATA_DIR
trap 'rm -rf "$GAME_DATA_DIR"' EXIT
while IFS='|' read -r picture args prefs; do
  picture="$(echo "$picture" | xargs)"
  case "$picture" in ''|'#'*) continue ;; esac
  [ "$(echo "$args" | xargs)" = "-" ] && { echo "skipping docs/$picture (its own procedure)"; continue; }
  rm -f "$GAME_DATA_DIR/prefs.json"
  [ -n "${prefs// /}" ] && printf '%s\n' "$prefs" > "$GAME_DATA_DIR/prefs.json"
  echo "drawing docs/$picture"
  # shellcheck disable=SC2086
  "$game" --headless --seed 3 $args --screenshot "$root/docs/$picture" >/dev/null 2>&1 ||
    { echo "failed: $picture" >&2; exit 1; }
done < "$root/docs/screenshots.txt"
