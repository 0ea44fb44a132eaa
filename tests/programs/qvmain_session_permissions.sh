#!/usr/bin/env bash
# The session's permissions pop-up as the host's player reads it: two games
# on loopback (lib/session.sh), the host "Hal" and the guest "Ann" at the
# party screen. The host's Permissions button opens the pop-up, whose rows
# are the players: the first two rows show the players' names beside their
# kick buttons, the rows of empty seats show none. Each is checked on the
# picture, by the pixels of the names' colour in the label's place. The
# picture is kept beside QV_TEST_SHOT when it is set. Both games end
# cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/session.sh" "$@"

# At 800 x 600 the 640 x 480 layouts sit at (80, 60) in the window.
PERMISSIONS=(634 417)   # party screen, Permissions (control 29)
# The player names' labels 0x10000005 + slot of pop-up 1 (WxH+X+Y of the window).
NAMES=("118x16+176+110" "118x16+176+142" "118x16+176+174" "118x16+176+206")

# lit FILE REGION: how many pixels of REGION (of the game's window) in the
# picture FILE are lit as the labels' texts are (every channel above 150).
lit() {
  convert "$1" -crop "$(on_display host "$2")" +repage -depth 8 txt:- |
    awk -F'[(),]' 'NR > 1 && $3 > 150 && $4 > 150 && $5 > 150 { n++ } END { print n + 0 }'
}

session_setup qvsessperm
session_host
session_join
clicks host "Multiplayer party screen: pop-up 1 shown" 1 "the permissions pop-up" "${PERMISSIONS[@]}"
game_pid="${pids[host]}" game_wait_frame "Multiplayer party screen: pop-up 1 shown" "$work/host/game.err"
shot host permissions.png
for slot in 0 1 2 3; do
  n=$(lit "$work/host/permissions.png" "${NAMES[slot]}")
  if [ "$slot" -lt 2 ]; then
    [ "$n" -ge 20 ] || fail "the permissions pop-up shows no name for player $slot ($n lit pixels)"
  else
    [ "$n" -lt 5 ] || fail "the permissions pop-up shows a name in the empty seat $slot ($n lit pixels)"
  fi
  echo "player $slot's name: $n lit pixels"
done
stop guest
stop host
echo "session permissions ok"
