#!/usr/bin/env bash
# The host of a session keeps its interface layout over a save and a load.
# Two games on loopback start a session (lib/session.sh); hiding the
# interface is allowed, as it always is. The host's player closes the left
# and the right side panels and hides the interface with the keys this
# test's key map gives them (they have none by default), and quick saves;
# the session's save pauses play, which shows the hidden interface until
# play goes on, and keeps it hidden all the same.
# The player then shows the interface and opens both panels again, so that
# only the save can close them, and loads the quick save through the
# options screen's Load. Once the party screen's Done brings the world
# screen back, the host's log says the panels closed and the interface was
# hidden as the game was read, and nothing opened them again; the picture
# of the host's screen shows the area where the panels were. Both games end
# cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/session.sh" "$@"

# The 640 x 480 layouts sit at (80, 60) in the window of 800 x 600.
# The regions of the window that the side panels and the bottom panels
# cover at 800 x 600 while the interface is shown (WxH+X+Y).
PANEL_REGIONS=("60x500+0+0" "60x500+740+0" "600x80+100+515")
HIDE_KEY=h
LEFT_KEY=k
RIGHT_KEY=u

session_setup qvsesslayout
# Each game's own copy of the key map gives the three commands keys.
session_side_built() {
  grep -q '^\[Keymap\]' "$1/Keymap.ini" || fail "the sample key map has no Keymap section"
  printf 'Hide Interface=%s\nLeft Interface=%s\nRight Interface=%s\n' "$HIDE_KEY" "$LEFT_KEY" "$RIGHT_KEY" \
    >> "$1/Keymap.ini"
}

HIDDEN="World screen: the interface is hidden"
SHOWN="World screen: the interface is shown"
LEFT_CLOSES="World screen: the left side panel closes"
RIGHT_CLOSES="World screen: the right side panel closes"
LEFT_OPENS="World screen: the left side panel opens"
RIGHT_OPENS="World screen: the right side panel opens"

# host_key KEY TEXT WHAT: the host types KEY until its log holds TEXT once
# more than before (each of these keys toggles: player_keys_until).
host_key() { player_keys_until host "$2" $(($(log_count host "$2") + 1)) "$3" "$1"; }

# changed REGION A B: how many pixels of REGION of the host's window differ
# markedly between the pictures A and B of its display.
changed() {
  local out
  out=$(compare -metric AE -fuzz 10% -extract "$(on_display host "$1")" "$2" "$3" null: 2>&1 || true)
  echo "${out%% *}"
}

session_start

# The layout to keep: both side panels closed, then the interface hidden
# (a panel does not toggle while the interface is hidden).
host_key "$LEFT_KEY" "$LEFT_CLOSES" "the left panel's closing"
host_key "$RIGHT_KEY" "$RIGHT_CLOSES" "the right panel's closing"
host_key "$HIDE_KEY" "$HIDDEN" "the hiding of the interface"
shot_after host "$HIDDEN" hidden.png
echo "the host closed both side panels and hid the interface"

session_quick_save
# The save pauses the session's play, which shows the interface until play
# goes on: the next key must find it hidden again.
layout() { grep -- "World screen: the interface is \|World screen: the .* side panel " "$work/host/game.err" || true; }
deadline=$((SECONDS + ${GAME_WAIT:-300}))
until [ "$(layout | tail -n 1)" = "$HIDDEN" ]; do
  alive host "the hidden interface after the save"
  [ "$SECONDS" -lt "$deadline" ] || fail "host: the interface was not hidden again after the save"
  sleep 0.2
done

# Everything back as it was before: only the save knows the layout now.
host_key "$HIDE_KEY" "$SHOWN" "the showing of the interface"
host_key "$LEFT_KEY" "$LEFT_OPENS" "the left panel's opening"
host_key "$RIGHT_KEY" "$RIGHT_OPENS" "the right panel's opening"
shot_after host "$RIGHT_OPENS" shown.png
echo "the host showed the interface and opened both panels again"

mark=$(wc -l < "$work/host/game.err")
session_quick_load
listed=$(sed -n 's/.* with \([0-9]*\) saved games.*/\1/p' <<< "$SESSION_LOAD_SCREEN")
[ "$listed" = 1 ] || fail "host: the load screen lists ${listed:-no} saved games, not the quick save alone"

# The layout as the load left it: the lines past the mark. Each side panel
# closed and the interface hidden (a pause may show it for a while), and
# none of them open or shown at the end.
after=$(tail -n +$((mark + 1)) "$work/host/game.err" |
  grep -- "World screen: the interface is \|World screen: the .* side panel " || true)
echo "host, after the load:"
echo "$after"
for line in "$LEFT_CLOSES" "$RIGHT_CLOSES" "$HIDDEN"; do
  grep -q -- "$line" <<< "$after" || fail "host: the load did not bring back \"$line\""
done
grep -q -- "$LEFT_OPENS\|$RIGHT_OPENS" <<< "$after" && fail "host: a side panel opened after the load"
[ "$(tail -n 1 <<< "$after")" = "$HIDDEN" ] || fail "host: the interface is not hidden at the end"
shot_after host "World screen: a frame of AR0100 is drawn" loaded.png
# Where the panels stood, the loaded game's screen differs from the shown
# interface as much as the hidden one before the save did.
total=0
for region in "${PANEL_REGIONS[@]}"; do
  hidden=$(changed "$region" "$work/host/shown.png" "$work/host/hidden.png")
  loaded=$(changed "$region" "$work/host/shown.png" "$work/host/loaded.png")
  echo "host: in $region $loaded pixels differ from the shown interface after the load, $hidden before the save"
  [ $((2 * ${loaded:-0})) -ge "${hidden:-0}" ] || fail "host: the loaded game shows a panel in $region"
  total=$((total + ${hidden:-0}))
done
[ "$total" -gt 20000 ] || fail "host: the hidden interface differed from the shown one in $total pixels only"

stop guest
stop host
echo "session layout kept over save and load ok"
