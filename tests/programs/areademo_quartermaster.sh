#!/usr/bin/env bash
# The yard AR0140: the quartermaster's script, once it has joined the party,
# takes up its bow (the weapon drawn changes), its sword again, gives up
# everything it carries (it carries nothing more), and talks with the first
# member at once: the dialog it names shows its first words on the world
# screen. Once the reply key ends that talk, the dialog it then names is the
# one its next talk opens; that one ended, its second dialog (which has no
# words) remembers the member as its partner, and the script that asks for
# that partner has it greet the member once more.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  cd "$3"
  game_start "$demo" demo.out demo.err AR0140
  game_wait_log "Area demo: showing AR0140" demo.err "the demo did not show its yard"
  game_wait_log "Area demo: party [0-9]* [0-9]*" demo.err "no party of two was formed"
  game_wait_log "Area demo: the world runs" demo.err "the world did not run"
  # The quartermaster carries six things, its fist with them.
  game_wait_log "Area demo: .* carries 6 items" demo.err "the quartermaster was not seen with its kit"
  name=$(grep -o "Area demo: .* carries 6 items" demo.err | head -1 | sed 's/Area demo: \(.*\) carries 6 items/\1/')
  weapons() { grep "Area demo: $name draws weapon" demo.err | sed 's/.* draws weapon //'; }
  for _ in $(seq 1 600); do [ "$(weapons | wc -l)" -ge 3 ] && break; sleep 0.1; done
  [ "$(weapons | wc -l)" -ge 3 ] || { game_stop demo.err; echo "FAIL: the weapon drawn did not change twice"; grep "Area demo" demo.err; exit 1; }
  first=$(weapons | sed -n 1p); second=$(weapons | sed -n 2p); third=$(weapons | sed -n 3p)
  [ "$first" != "$second" ] && [ "$third" = "$first" ] ||
    { game_stop demo.err; echo "FAIL: weapons drawn: $first, $second, $third"; exit 1; }
  game_wait_log "Area demo: $name carries [01] items" demo.err "the inventory was not emptied"
  # The greeting's token names the protagonist; the yard's first member has
  # no name of its own, so the words go on from "Well met, " with none.
  game_wait_log "Area demo: text .*: Well met, " demo.err "the dialog's first words did not show"
  ! grep -q "Area demo: text .*<CHARNAME>" demo.err || { game_stop demo.err; echo "FAIL: the greeting's token was shown unfilled"; exit 1; }
  demo_shot ScrnShot/qvorl000.bmp
  [ "$(bmp_colours ScrnShot/qvorl000.bmp)" -gt 4 ] || { game_stop demo.err; echo "FAIL: a frame of too few colours"; exit 1; }
  grep -q "Dialog QQGREET: state 0" demo.err || { game_stop demo.err; echo "FAIL: the words shown were not the greeting's"; exit 1; }
  # The farewell of each dialog is its only reply.
  demo_key 1 "Dialog QQGREET: the conversation ends" 1 "the farewell did not end the greeting"
  game_wait_log "Area demo: text .*: Ask my sister by the well" demo.err "the dialog named afterwards did not open"
  grep -q "Dialog QQORDERS: state 0" demo.err || { game_stop demo.err; echo "FAIL: the words shown were not the new dialog's"; exit 1; }
  demo_key 1 "Dialog QQORDERS: the conversation ends" 1 "the farewell did not end the second talk"
  game_wait_log "Dialog QTALK: state 0" demo.err "the second dialog's partner was not remembered: no greeting again"
  for _ in $(seq 1 600); do [ "$(grep -c "Area demo: text .*: Well met, " demo.err)" -ge 2 ] && break; sleep 0.1; done
  [ "$(grep -c "Area demo: text .*: Well met, " demo.err)" -ge 2 ] ||
    { game_stop demo.err; echo "FAIL: the last greeting did not show"; exit 1; }
  demo_key 2 "Dialog QTALK: the conversation ends" 1 "the farewell did not end the last greeting"
  if [ -n "${QV_TEST_SHOT:-}" ]; then mkdir -p "$QV_TEST_SHOT" && cp ScrnShot/*.bmp demo.err "$QV_TEST_SHOT/"; fi
  game_stop demo.err
  echo "quartermaster ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
