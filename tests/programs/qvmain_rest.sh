#!/usr/bin/env bash
# A rest in a running single-player game, as a player takes it on the
# sample data as it ships: the party's only member, the option "Cheats" on,
# is bitten by AR0100's wolf, which the player then strikes down (lib/
# game.sh, game_wolf_bitten; a fight the dice take from the player is
# fought again from the quick save before it), walks back into the upper
# room, out of the sight of the south room where the night's wolves come,
# moves the story on to chapter 2 at the console line (its first chapter's
# dream never shown) and rests with the world screen's Rest key. Eight
# hours pass and the member heals: at the next rest it lies down with more
# hit points than at the first. The pending dream comes with the first
# rest, on the chapter screen, whatever the dice say; Enter ends it and the
# world screen comes back. The second rest brings no dream: the only one
# has been shown. The area's chance encounter may break a rest off (one in
# sixteen by day, one in five by night), its wolves kept out of the
# party's sight: the player rests again. The game ends cleanly on a
# terminate request. QV_TEST_SHOT, when set, names a folder that keeps the
# pictures.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

UPPER_ROOM=(204 90)     # AR0100's upper room at 140, 90, the view at its corner

# lying_down N: the hit points the member had at the Nth rest.
lying_down() { grep "Rest: member 0 lies down with" game.err | sed -n "${1}s/.* with \([0-9]*\) of .*/\1/p"; }

# rested N WHAT: the Rest key until N whole rests have passed. A rest the
# chance encounter broke off, or one refused, is taken again; a dream the
# rest brought is read to its end (Enter) before the next press.
rested() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300})) tries
  until [ "$(grep -c "Rest: 8 hours passed" game.err || true)" -ge "$1" ]; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: $2 did not happen"; game_shot stuck.png; game_log; exit 1; }
    if [ "$(grep -c "Chapter screen: shows" game.err || true)" -gt "$(grep -c "Chapter screen: closed" game.err || true)" ]; then
      game_shot_after "Chapter screen: shows" dream.png
      KEYS_PATIENCE=20 keys_until "Chapter screen: closed" "$(grep -c "Chapter screen: shows" game.err)" "the dream's end" Return
      continue
    fi
    tries=$(grep -c "Rest: 8 hours passed\|woken by a rest encounter\|World screen: no rest here" game.err || true)
    KEYS_PATIENCE=10 keys_until "Rest: 8 hours passed\|woken by a rest encounter\|World screen: no rest here" \
      $((tries + 1)) "$2" z
    grep "woken by a rest encounter\|World screen: no rest here" game.err | tail -n +$((tries + 1)) || true
    sleep 0.5
  done
}

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  game_wolf_bitten
  game_shot_after "Creature Wolf_Alpha: dies at" hurt.png
  walks=$(grep -c "Area AR0100: the selected members walk to" game.err || true)
  act_until "Area AR0100: the selected members walk to" $((walks + 1)) "the walk into the upper room" 5 "${UPPER_ROOM[@]}"
  order=$(grep -n "Area AR0100: the selected members walk to" game.err | tail -n 1 | cut -d: -f1)
  game_walked "$QVR2_SCRIPT_NAME" "$order" "the walk into the upper room"
  game_console 'kestra:SetGlobal("CHAPTER","GLOBAL",2)'

  rested 1 "the first rest"
  first=$(lying_down 1)
  full=$(grep "Rest: member 0 lies down with" game.err | head -1 | sed -n 's/.* of \([0-9]*\) hit points.*/\1/p')
  if [ "${first:-0}" -le 0 ] || [ "$first" -ge "${full:-0}" ]; then
    echo "FAIL: the member lay down with ${first:-no} of ${full:-no} hit points: the bite did not hurt it"; game_log; exit 1
  fi
  game_wait_log "Chapter screen: shows DRMTXT1" game.err "the pending dream did not show"
  game_wait_frame "Chapter screen: shows DRMTXT1"
  KEYS_PATIENCE=20 keys_until "Chapter screen: closed" 1 "the dream's end" Return
  echo "rested once from $first hit points and dreamt"

  rested 2 "the second rest"
  second=$(lying_down 2)
  [ "${second:-0}" -gt "$first" ] || { echo "FAIL: the rest healed nothing: ${second:-no} hit points after $first"; game_log; exit 1; }
  game_shot_after "Rest: 8 hours passed" rested.png
  game_stop game.err
  # The rest puts up its dream in the same step that logs the hours passed,
  # so the log of the ended game holds every dream of the rests it told.
  [ "$(grep -c "Chapter screen: shows" game.err)" -eq 1 ] || { echo "FAIL: a dream came again"; game_log; exit 1; }
  [ -n "${QV_TEST_SHOT:-}" ] && cp game.err "$QV_TEST_SHOT/"
  echo "rest ok: $first, then $second hit points"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_cheats_on
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
