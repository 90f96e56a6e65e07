#!/usr/bin/env bash
# Redraws every picture listed in docs/screenshots.txt with the built game.
#   scripts/screenshots.sh [build dir]      (default build/release)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$root/build/release}/apps/game/game"
[ -x "$game" ] || { echo "no game binary at $game (build first)" >&2; exit 1; }
export SDL_AUDIODRIVER=dummy
while IFS='|' read -r picture args; do
  picture="$(echo "$picture" | xargs)"
  case "$picture" in ''|'#'*) continue ;; esac
  echo "drawing docs/$picture"
  # shellcheck disable=SC2086
  "$game" --headless --seed 3 $args --screenshot "$root/docs/$picture" >/dev/null 2>&1 ||
    { echo "failed: $picture" >&2; exit 1; }
done < "$root/docs/screenshots.txt"
