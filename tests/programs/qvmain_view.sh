#!/usr/bin/env bash
# The world view as a player moves it, on the sample data under a virtual
# display, in the expansion's start area AR0700 (1536 by 1152, larger than
# the view), where the ready-made fighter Tavik starts: the pointer held at
# the window's right edge scrolls the view until its right edge meets the
# area's, and at the lower edge until its lower edge meets the area's
# bottom, where each scroll stops (the parts beyond Tavik's sight are
# unexplored, and drawn black); a double click on his portrait then centres
# the view on him. The game then ends cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the world screen's portraits stand at its right edge.
PORTRAIT=(762 38)       # the first portrait
MIDDLE=(400 250)        # the view, away from its edges

# stopped_at: the last stop's view position and sizes, as "X Y W H AW AH".
stopped_at() {
  grep "Area AR0700: the view scrolls no further, at" game.err | tail -1 |
    sed -n 's/.* at \([0-9]*\), \([0-9]*\), \([0-9]*\) by \([0-9]*\) in the area.s \([0-9]*\) by \([0-9]*\)$/\1 \2 \3 \4 \5 \6/p'
}

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_ready_party
  stops=$(grep -c "Area AR0700: the view scrolls no further" game.err || true)
  act_until "Area AR0700: the view scrolls no further" $((stops + 1)) "the stop at the right edge" 20 --move 799 250
  read -r x y w h aw ah <<< "$(stopped_at)"
  # The scroll stops within a pixel of the edge (the view may go on to it).
  [ $((x + w)) -ge $((aw - 1)) ] && [ $((x + w)) -le "$aw" ] ||
    { echo "FAIL: the view stopped at $x of $aw with its $w"; game_log; exit 1; }
  "$xclick" Quorvel --move "${MIDDLE[@]}"
  act_until "Area AR0700: the view scrolls no further" $((stops + 2)) "the stop at the lower edge" 20 --move 400 599
  read -r x y w h aw ah <<< "$(stopped_at)"
  [ $((x + w)) -ge $((aw - 1)) ] && [ $((x + w)) -le "$aw" ] && [ $((y + h)) -ge $((ah - 1)) ] && [ $((y + h)) -le "$ah" ] ||
    { echo "FAIL: the view stopped at $x, $y with its $w by $h in $aw by $ah"; game_log; exit 1; }
  game_shot_after "Area AR0700: the view scrolls no further" corner.png
  echo "edge scrolling stops at the area's right and lower edges"
  "$xclick" Quorvel --move "${MIDDLE[@]}"
  act_until "Game: the view centres on Tavik" 1 "the double click on the portrait" 5 --double "${PORTRAIT[@]}"
  line=$(grep "Game: the view centres on Tavik" game.err | tail -1)
  read -r px py vx vy vw vh <<< "$(sed -n 's/.* at \([0-9]*\), \([0-9]*\): the view at \([0-9]*\), \([0-9]*\), \([0-9]*\) by \([0-9]*\)$/\1 \2 \3 \4 \5 \6/p' <<< "$line")"
  [ "$vx" -eq $((px - vw / 2)) ] && [ "$vy" -eq $((py - vh / 2)) ] || { echo "FAIL: not centred: $line"; exit 1; }
  game_shot_after "Game: the view centres on Tavik" centred.png
  echo "the double click centred the view: $line"
  game_stop game.err
  echo "view ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
