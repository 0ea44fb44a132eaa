#!/usr/bin/env bash
# The area map of a session follows the party. Two games on loopback start
# a session of two members (lib/session.sh, session_start_guest): slot 0 the
# host's player's QVR2 (Tavik), slot 1 the guest's player's QVX1 (Kedrun).
# The host's player opens the area map from the side bar; the picture of
# the host's map holds each member's marker in its own colour: the host's
# own, viewed member in the selected green (0, 250, 0), the other player's
# member in its player colour (115, 100, 198). On the guest the player
# walks its member east across AR0100's sand; the host's map, left open,
# moves the other player's marker east with it. Both games end cleanly on a
# terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/session.sh" "$@"

# At 800 x 600 the area's view starts at (64, 0) in the window.
GROUND=(394 110)       # AR0100's open sand at (330, 110), east of the member
MAP_BUTTON=(32 63)     # world screen side bar, button 1: the area map
# The area map's map control (panel 2 at (64, 0) of the layout, the control
# at (16, 16) in it, 480 by 400) in the window: WxH+X+Y.
MAP_REGION="480x400+160+76"
OWN="rgb(0,250,0)"
OTHER="rgb(115,100,198)"

session_setup qvsessmap

# markers FILE COLOUR: "COUNT X Y" of the pixels of the host's map in the
# picture FILE that have the colour COLOUR: how many, and their mean place
# in the map control.
markers() {
  convert "$1" -crop "$(on_display host "$MAP_REGION")" +repage -fuzz 1% -fill black +opaque "$2" txt:- |
    awk -F'[,: ]+' '!/^#/ && !/#000000/ { n++; sx += $1; sy += $2 }
      END { if (n) printf "%d %d %d\n", n, sx / n, sy / n; else print "0 -1 -1" }'
}

session_start_guest

clicks host "Area map: showing AR0100" 1 "the host's area map" "${MAP_BUTTON[@]}"
shot_after host "Area map: showing AR0100" before.png
read -r own_n own_x own_y <<< "$(markers "$work/host/before.png" "$OWN")"
read -r other_n other_x other_y <<< "$(markers "$work/host/before.png" "$OTHER")"
echo "host's map: its own member's marker $own_n pixels at $own_x,$own_y; the guest's $other_n at $other_x,$other_y"
[ "$own_n" -gt 0 ] || fail "the host's map has no marker in the selected green for its own member"
[ "$other_n" -gt 0 ] || fail "the host's map has no marker in the other player's colour for the guest's member"

session_guest_walk Kedrun "${GROUND[@]}"
walk=$session_walk

# The map takes one moved marker per update: pictures of frames drawn after
# the walk's end until the marker stands east of where it stood.
moved=0
deadline=$((SECONDS + ${GAME_WAIT:-300}))
while [ "$SECONDS" -lt "$deadline" ]; do
  alive host "the marker's move on the host's map"
  shot_after host "$walk" after.png
  read -r now_n now_x now_y <<< "$(markers "$work/host/after.png" "$OTHER")"
  if [ "$now_n" -gt 0 ] && [ "$now_x" -ge $((other_x + 4)) ]; then moved=1; break; fi
  sleep 0.5
done
[ "$moved" -eq 1 ] ||
  fail "the guest's member's marker stayed on the host's map: $other_x,$other_y before, $now_n pixels at $now_x,$now_y after"
echo "the guest's member's marker moved from $other_x,$other_y to $now_x,$now_y on the host's map"
[ "$(log_count host "Area map: showing")" -eq 1 ] || fail "the host's map was shown again: it must move while open"

stop guest
stop host
echo "session map ok"
