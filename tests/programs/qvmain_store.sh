#!/usr/bin/env bash
# Trades with the sample merchant under a virtual display, as a player would:
# a new game whose member the console line and the debug keys (the option
# "Cheats" on) bring into AR0200 beside Odile, a talk with her whose
# first answer opens her store QSHOP on its buy-and-sell panel, a click on the
# store's first row (the sword) and Buy, then a click on the party's first row
# and Sell: the sword goes back for its price. The store's encumbrance control
# draws the customer's load and limit, the load growing with the sword. Her
# eight lines are more than the list's four rows: a click on the list's down
# arrow shows it from the second line, its fourth row the fifth line, the
# leather armour. Further down, its eighth line, the scroll of Storm Orb,
# is bought with the gold the new party brought and nothing more: the
# store's quoted price is within what a party starting out has. The store's
# backdrop is even: no lighter band across its top. Before the purchase a
# right click on the sword's row describes it, and a double click asks for
# a count, which + raises. The bought scroll stands in the party's list
# dimmed, a row the store does not take back, and its name still reads there.
# Pictures of the store before and after are kept when QV_TEST_SHOT
# names a folder. The game then ends cleanly on a terminate request.
#
# Each step acts until the game's log shows that it was taken, with a
# generous time-out, since the screens may not take input in their first
# moments on a loaded machine.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the area's view starts at (64, 0) in the window; the store's
# 640 x 480 layout sits at (80, 60).
STORE_ROW=(267 135)     # store panel 2, the store's first row (control 5)
BUY=(264 381)           # store panel 2, Buy (control 2)
GROUP_ROW=(519 135)     # store panel 2, the party's first row (control 13)
SELL=(524 381)          # store panel 2, Sell (control 3)
STOCK_DOWN=(390 321)    # store panel 2, the stock's scroll bar (control 11), its down arrow
STORE_ROW4=(267 303)    # store panel 2, the store's fourth row (control 8)
INFO_DONE=(480 475)     # store panel 12, the item description's done (control 4)
QUANTITY_PLUS=(462 282) # store panel 20, one more (control 3)
QUANTITY_CANCEL=(330 365) # store panel 20, cancel (control 1)
GROUP_ROW_TEXT="186x46+446+113" # the party's first row beside its icon
GLYPHS="$(cd "$(dirname "$0")" && pwd)/lib/glyphs.py"

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  # Odile's talk: her first answer opens the store.
  game_beside_odile
  act_until "Store screen: shown for QSHOP" 1 "Odile's store" 3 --keys 1
  echo "Odile's store opened"
  # The customer's load against the limit his strength gives, drawn on the
  # buy-and-sell panel's encumbrance control.
  game_wait_log "Encumbrance 44 of panel 2: shows [0-9]* of [1-9][0-9]* in NUMBER" game.err \
    "the store's encumbrance control drew no load against a limit"
  load_before=$(grep -o "Encumbrance 44 of panel 2: shows [0-9]*" game.err | tail -n 1 | awk '{ print $NF }')
  echo "the store shows the load $load_before"
  game_shot_after "Store screen: shown for QSHOP" store.png
  # Left of the stock list the store's backdrop is one colour from its top
  # down.
  game_band_even store.png "the store" 150 76 336
  # A right click on the first row, the sword, describes it; a double click
  # asks how many, the field counting up with +; cancelled, nothing is
  # chosen.
  click_until "Store screen: item description of QSWORD shown" 1 "the sword's description" \
    --right "${STORE_ROW[@]}"
  game_shot_after "Store screen: item description of QSWORD shown" store-description.png
  click_until "Store screen: pop-up 12 closed" 1 "closing the description" "${INFO_DONE[@]}"
  act_until "Store screen: quantity of QSWORD shows 1 of at most 2" 1 "the count asked for the sword" 3 \
    --double "${STORE_ROW[@]}"
  click_until "Store screen: quantity of QSWORD shows 2 of at most 2" 1 "one more sword" "${QUANTITY_PLUS[@]}"
  game_shot_after "Store screen: quantity of QSWORD shows 2 of" store-quantity.png
  click_until "Store screen: pop-up 20 closed" 1 "cancelling the count" "${QUANTITY_CANCEL[@]}"
  echo "the sword was described and counted"
  gold_before=$(grep -c "Store screen: bought" game.err || true)
  click_until "Store screen: bought QSWORD" 1 "the purchase of the sword" "${STORE_ROW[@]}" "${BUY[@]}"
  grep -q "Store screen: bought QSWORD for [1-9][0-9]* gold" game.err ||
    { echo "FAIL: the sword was bought for no gold"; grep "Store" game.err; exit 1; }
  [ "$gold_before" = 0 ] || { echo "FAIL: something was bought before the click"; exit 1; }
  echo "the sword was bought"
  # The sword's weight joins the load shown.
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until load_now=$(grep -o "Encumbrance 44 of panel 2: shows [0-9]*" game.err | tail -n 1 | awk '{ print $NF }') &&
    [ "$load_now" -gt "$load_before" ]; do
    [ "$SECONDS" -lt "$deadline" ] ||
      { echo "FAIL: the load shown stayed $load_now after the purchase"; grep Encumbrance game.err; exit 1; }
    sleep 0.1
  done
  echo "the store shows the load $load_now with the sword"
  game_shot_after "Store screen: bought" bought.png
  click_until "Store screen: sold " 1 "a sale" "${GROUP_ROW[@]}" "${SELL[@]}"
  grep -q "Store screen: sold QSWORD for [1-9][0-9]* gold" game.err ||
    { echo "FAIL: the sale was not logged with its price"; grep "Store" game.err; exit 1; }
  echo "an item was sold back"
  game_shot_after "Store screen: sold " sold.png
  click_until "Store screen: stock list from row 2 of 8: " 1 "scrolling the stock" "${STOCK_DOWN[@]}"
  grep -q "Store screen: stock list from row 2 of 8: [^,]*, [^,]*, [^,]*, Leather armour$" game.err ||
    { echo "FAIL: the fourth row did not show the fifth line"; grep "Store screen: stock list" game.err; exit 1; }
  echo "the stock scrolled: $(grep -m1 -o 'stock list from row 2 of 8: .*' game.err)"
  game_shot_after "Store screen: stock list from row 2 of 8: " scrolled.png
  click_until "Store screen: stock list from row 5 of 8: " 1 "scrolling the stock to its end" "${STOCK_DOWN[@]}"
  grep -q "Store screen: stock list from row 5 of 8: [^,]*, [^,]*, [^,]*, Scroll of Storm Orb$" game.err ||
    { echo "FAIL: the last row is not the orb's scroll"; grep "Store screen: stock list" game.err; exit 1; }
  click_until "Store screen: bought QSCRORB" 1 "the purchase of the orb's scroll with the party's own gold" \
    "${STORE_ROW4[@]}" "${BUY[@]}"
  echo "the new party bought the orb's scroll: $(grep -m1 -o 'bought QSCRORB for .*' game.err)"
  game_shot_after "Store screen: bought QSCRORB" scroll.png
  game_crop scroll.png "$GROUP_ROW_TEXT" scroll-row.ppm
  # Dimmed, the name still stands well above the row's face (its commonest
  # colour): a grey name on a grey face is drawn but not read.
  lit=$(convert scroll-row.ppm -depth 8 txt:- | awk -F'[(),]' 'NR > 1 { l = int(($3 + $4 + $5) / 3); n[l]++; all[NR] = l }
    END { for (k in n) if (n[k] > n[face] || face == "") face = k; for (i in all) if (all[i] >= face + 90) lit++; print lit + 0 }')
  [ "$lit" -ge 40 ] || { echo "FAIL: the scroll's dimmed name hardly stands above its row's face ($lit pixels)"; exit 1; }
  found=$(python3 "$GLYPHS" override/STONESML.BAM scroll-row.ppm --talk dialog.tlk Scroll Storm Orb 2>&1) ||
    { echo "FAIL: the scroll's name does not read in the party's list: $found"; exit 1; }
  echo "the scroll's name reads in the party's list: $(tr '\n' ' ' <<< "$found")"
  game_stop game.err
  echo "store ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_cheats_on
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
