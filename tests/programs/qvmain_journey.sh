#!/usr/bin/env bash
# The in-game screens of a journey on the sample data under a virtual
# display, as a player meets them: a new game in AR0100; the area map (M)
# shows AR0100 with its note; the journal (J) shows its chapter and Ctrl+S
# exports it; a click on the area's south edge walks the party out and opens
# the world map for the journey; a click on AR0700 there takes the party
# across, the clock moves on and the party arrives, in AR0700 or, when the
# road's chance encounter comes, in its area AR1000; the area map then shows
# the area arrived in. Pictures of each screen are kept when QV_TEST_SHOT
# names a folder. The game then ends cleanly on a terminate request.
#
# Each step acts until the game's log shows that it was taken, with a
# generous time-out, since the screens may not take input in their first
# moments on a loaded machine.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the area's view starts at (64, 0) in the window and shows the
# whole of the sample areas' 640 x 480; the 640 x 480 layouts sit at (80, 60).
SOUTH_EDGE=(100 1597)   # AR0100's south edge (its last row of search squares), west of the road south (area point)
AR0700=(536 276)        # the world map's AR0700 at (420, 200), the map scrolled down 20

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  game_wait_drawn
  act_until "Area map: showing AR0100" 1 "the area map" 3 --keys m
  game_shot_after "Area map: showing AR0100" map.png
  echo "the area map showed AR0100"
  act_until "Journal: showing chapter" 1 "the journal" 3 --keys j
  game_shot_after "Journal: showing chapter" journal.png
  act_until "Journal: chapter [0-9]* exported to" 1 "the chapter's export" 3 --keys ctrl+s
  echo "the journal showed its chapter and exported it"
  # Esc on the journal goes back to the world screen.
  drawn=$(grep -c "World screen: a frame of" game.err || true)
  "$xclick" Quorvel --keys Escape || true
  game_wait_drawn AR0100 $((drawn + 1))
  game_walk_south "${SOUTH_EDGE[@]}"
  # shellcheck disable=SC2046
  act_until "World map: showing AR0100 in travel mode" 1 "the world map" 40 $(game_screen "${SOUTH_EDGE[@]}")
  game_shot_after "World map: showing AR0100 in travel mode" worldmap.png
  echo "the party left AR0100 for the world map"
  act_until "World map: arrived in " 1 "the arrival" 5 "${AR0700[@]}"
  arrived=$(sed -n 's/.*World map: arrived in \([A-Z0-9]*\) .*/\1/p' game.err | head -1)
  case "$arrived" in
    AR0700) echo "the party arrived in AR0700" ;;
    AR1000) echo "the road's chance encounter came: the party arrived in AR1000" ;;
    *) echo "FAIL: the journey to AR0700 arrived in $arrived"; game_log; exit 1 ;;
  esac
  game_wait_drawn "$arrived"
  game_shot arrival.png
  act_until "Area map: showing $arrived" 1 "the area map of $arrived" 3 --keys m
  game_shot_after "Area map: showing $arrived" map2.png
  game_stop game.err
  echo "journey ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
