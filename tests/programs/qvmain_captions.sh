#!/usr/bin/env bash
# What a player reads on the service screens of the sample data, under a
# virtual display: a new game with the sample ranger QVZ1, whose party
# takes the road south to AR0200. A talk with Odile whose second answer
# opens her temple QTEMPLE: its healing panel lists every cure with its name
# and its Buy button reads, and a right click on the first cure opens the
# cure's description; Done, and a second talk whose third answer opens
# her inn QINN: its rent panel shows its rooms' names, the pictures of the
# two rooms it lets, and the Rent button. In the inventory a right click
# on the quick slot's potion opens its description, whose name sits beside
# the icon over the description's lines. Each text is checked on the
# picture: the pixels of the texts' colours in the control's place, and its
# words, drawn there in the control's font as the talk file holds them
# (lib/glyphs.py finds each word by the glyphs of the font the sample data
# ships). Pictures are kept when QV_TEST_SHOT names a folder. The game then
# ends cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the area's view starts at (64, 0) in the window; the 640 x 480
# layouts sit at (80, 60), the store's sub-panels at (64, 0) of the layout.
ROAD_SOUTH=(392 1588)   # AR0100's region "To_AR0200" (area point, on the lower edge)
ODILE=(504 176)         # AR0200's Odile at (440, 180), the view at the area's corner
ODILE_AT=(440 150)      # her chest (area point)
INVENTORY=(32 142)      # world screen side bar, button 3
QUICK_ITEM=(183 459)    # inventory main panel, the first quick item slot (control 5)
DONE=(609 498)          # store panel 3, Done (control 0)
CURE_ROW=(267 115)      # store panel 5, the first cure row (control 8)
INFO_DONE=(480 475)     # store panel 14, the cure description's done (control 5)
# Regions (WxH+X+Y of the window) that hold a text or a picture.
BUY_SPELL="120x30+474+410"                  # store panel 5, Buy (control 5)
CURE_NAMES=("176x34+198+98" "176x34+198+154" "176x34+198+210" "176x34+198+266")
RENT_BUTTON="120x30+524+410"                # store panel 7, Rent (control 11)
ROOM_NAMES=("110x24+154+184" "110x24+274+184" "110x24+394+184" "110x24+514+184")
ROOM_PICTURES=("110x90+154+90" "110x90+274+90" "110x90+394+90" "110x90+514+90")
ITEM_NAME="180x18+310+110"                  # inventory pop-up 5, label 0x10000000
ITEM_BODY="266x100+260+160"                 # inventory pop-up 5, the first lines of control 5
# The texts' string numbers: the names of the temple's first four cures
# (QTEMPLE's PRBLESS, SPPR103, SPPR504 and SPPR712).
CURES=(50 103 12117 12120)
GLYPHS="$(cd "$(dirname "$0")" && pwd)/lib/glyphs.py"

# region FILE REGION: the pixels of REGION (of the game's window) in the
# picture FILE, one "r g b" a line.
region() {
  local info wx wy w h x y
  info=$(xwininfo -name Quorvel)
  wx=$(awk '/Absolute upper-left X/ { print $4 }' <<< "$info")
  wy=$(awk '/Absolute upper-left Y/ { print $4 }' <<< "$info")
  IFS='x+' read -r w h x y <<< "$2"
  convert "$1" -crop "${w}x${h}+$((wx + x))+$((wy + y))" +repage -depth 8 txt:- |
    awk -F'[(),]' 'NR > 1 { print $3 + 0, $4 + 0, $5 + 0 }'
}

# reads FILE WHAT REGION LEAST FONT TEXT...: fails unless REGION of FILE
# shows a text: at least LEAST pixels lit as the game's texts are (every
# channel above 150: the fonts' cream and white, where the buttons' faces
# and the panels' stone are darker), and every word of the TEXTs (@N: string
# N of the talk file) drawn there in the font resource FONT.
reads() {
  local n info wx wy w h x y found
  n=$(region "$1" "$3" | awk '$1 > 150 && $2 > 150 && $3 > 150 { n++ } END { print n + 0 }')
  [ "$n" -ge "$4" ] || { echo "FAIL: $2 shows no text ($n lit pixels in $3)"; exit 1; }
  info=$(xwininfo -name Quorvel)
  wx=$(awk '/Absolute upper-left X/ { print $4 }' <<< "$info")
  wy=$(awk '/Absolute upper-left Y/ { print $4 }' <<< "$info")
  IFS='x+' read -r w h x y <<< "$3"
  convert "$1" -crop "${w}x${h}+$((wx + x))+$((wy + y))" +repage -depth 8 words.ppm
  found=$(python3 "$GLYPHS" "override/$5.BAM" words.ppm --talk dialog.tlk "${@:6}" 2>&1) ||
    { echo "FAIL: $2 does not read as it should in $3: $found"; exit 1; }
  echo "$2 reads ($n lit pixels): $(tr '\n' ' ' <<< "$found")"
}

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party QVZ1
  game_walk_south "${ROAD_SOUTH[@]}" Maren
  # shellcheck disable=SC2046
  act_until "Session party move: arrived in AR0200 at FromAR0100" 1 "the crossing" 30 $(game_screen "${ROAD_SOUTH[@]}")
  act_until "Dialog QSELL: state 0" 1 "the talk with Odile" 8 "${ODILE[@]}"
  act_until "Store screen: shown for QTEMPLE on panel 5" 1 "Odile's temple" 3 --keys 2
  game_wait_frame "Store screen: shown for QTEMPLE on panel 5"
  game_shot temple.png
  reads temple.png "the temple's Buy" "$BUY_SPELL" 20 STONESML @13703
  for i in 0 1 2 3; do
    reads temple.png "the temple's cure row $((i + 1))" "${CURE_NAMES[i]}" 40 STONESML "@${CURES[i]}"
  done
  # A right click on a cure row describes the cure in its pop-up.
  click_until "Store screen: cure description of PRBLESS shown" 1 "the first cure's description" \
    --right "${CURE_ROW[@]}"
  game_shot_after "Store screen: cure description of PRBLESS shown" cure.png
  click_until "Store screen: pop-up 14 closed" 1 "closing the cure's description" "${INFO_DONE[@]}"
  click_until "Store screen: left QTEMPLE" 1 "leaving the temple" "${DONE[@]}"
  # The talk glided the view toward Odile: she is clicked where she now
  # stands on the screen.
  game_glided AR0200
  # shellcheck disable=SC2046
  act_until "Dialog QSELL: state 0" 2 "the second talk with Odile" 8 $(game_screen "${ODILE_AT[@]}")
  act_until "Store screen: shown for QINN on panel 7" 1 "Odile's inn" 3 --keys 3
  game_wait_frame "Store screen: shown for QINN on panel 7"
  game_shot inn.png
  reads inn.png "the inn's Rent" "$RENT_BUTTON" 20 STONESML @14293
  for i in 0 1 2 3; do
    reads inn.png "the inn's room name $((i + 1))" "${ROOM_NAMES[i]}" 20 STONESML "@$((14294 + i))"
    # The inn lets its first two rooms: a let room's picture is its icon in
    # a frame, in many colours; the frame of a room not let stands empty.
    colours=$(region inn.png "${ROOM_PICTURES[i]}" | sort -u | wc -l)
    if [ "$i" -lt 2 ]; then
      [ "$colours" -ge 24 ] || { echo "FAIL: the inn's room $((i + 1)) shows no picture ($colours colours)"; exit 1; }
    else
      [ "$colours" -lt 24 ] || { echo "FAIL: the inn's room $((i + 1)), not let, shows a picture ($colours colours)"; exit 1; }
    fi
    echo "the inn's room $((i + 1)) shows a picture of $colours colours"
  done
  click_until "Store screen: left QINN" 1 "leaving the inn" "${DONE[@]}"
  click_until "Inventory screen: shown for party slot 0" 1 "the inventory" "${INVENTORY[@]}"
  click_until "Inventory screen: pop-up 5 shown" 1 "the potion's description" --right "${QUICK_ITEM[@]}"
  game_wait_frame "Inventory screen: pop-up 5 shown"
  game_shot description.png
  reads description.png "the potion's name" "$ITEM_NAME" 20 STONESML @47
  reads description.png "the potion's description" "$ITEM_BODY" 100 NORMAL @27600
  game_stop game.err
  echo "captions ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
