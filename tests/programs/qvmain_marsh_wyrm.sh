#!/usr/bin/env bash
# The marsh wyrm of the expansion's start area AR0700, on the sample data as
# it ships, met as a player meets it: the ready party's Tavik starts beside
# the pond, a double click on his portrait centres the view on him, and a
# click on the wyrm's figure orders him against it. The wyrm strikes back,
# and its 40 hit points outlast a first-level fighter's 13: the player, who
# has the option "Cheats" on and the debug keys switched on at the console
# line, heals Tavik with the debug key (Ctrl+R, the pointer over him)
# whenever he is down to a few hit points, and should he fall all the same,
# loads the quick save made before the fight and fights again (lib/game.sh,
# game_fight). The wyrm's animation is the wave kind ("MWAV"): its first
# hurt fires expansion projectile 99 at itself, a spray of water over it,
# and its death fires projectile 97, the wave that rises where it falls,
# once; nobody else has one fired at them. Pictures of both are kept
# (QV_TEST_SHOT names a folder to keep them in), each taken from the frames
# drawn after its firing, and each must show the projectile's blue over the
# wyrm, where the frame before the fight had none of it.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the area's view starts at (64, 0) in the window, and the
# world screen's portraits stand at its right edge.
VIEW_X=64
PORTRAIT=(762 38)       # the first portrait, Tavik's
WYRM_MIDDLE=30          # the wyrm's body, that many pixels above its feet

TAVIK_MIDDLE=30         # Tavik's body, that many pixels above his feet
LOW=8                   # hit points at which the player heals him: a bite takes up to 2, and a try may miss him

# The fight reads the log of its try (fight_log): the log goes on across
# the loads of lost tries.

# tavik_left: Tavik's hit points after the last hurt or heal, empty before any.
tavik_left() {
  { fight_log | grep "^Creature Tavik: \(hurt\|healed\) from" || true; } | tail -1 |
    sed -n 's/.* to \(-*[0-9]*\) of .*/\1/p'
}

# tavik_at: where Tavik stands, as "X Y": where his last walk ended.
tavik_at() {
  { fight_log | grep "^Creature Tavik: \(walked to\|stops walking at\)" || true; } | tail -1 |
    sed -n 's/.* \(to\|at\) \([0-9]*\),\([0-9]*\).*/\2 \3/p'
}

# fight_until TEXT WHAT: waits for TEXT in the log while Tavik fights the
# wyrm, healing him when he is low; returns when a member falls.
fight_until() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300})) left at tx ty heals
  until fight_has "$1"; do
    fight_lost && return
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before $2"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: $2 did not come within ${GAME_WAIT:-300} s"; game_shot stuck.png; game_log; exit 1; }
    left=$(tavik_left)
    at=$(tavik_at)
    if [ -n "$left" ] && [ "$left" -le "$LOW" ] && [ -n "$at" ]; then
      read -r tx ty <<< "$at"
      heals=$(grep -c "^Creature Tavik: healed from" game.err || true)
      "$xclick" Quorvel --move $((tx - vx + VIEW_X)) $((ty - vy - TAVIK_MIDDLE)) || true
      "$xclick" Quorvel --keys ctrl+r || true
      log_within "^Creature Tavik: healed from" $((heals + 1)) 2 || true
      continue
    fi
    sleep 0.2
  done
}

# wyrm_hurts: the wyrm's hurts in the fight's try, a line each.
wyrm_hurts() { fight_log | grep "^Creature Marsh_Wyrm: hurt from" || true; }

# blue_over_wyrm PICTURE: how many pixels of the picture, in a square of 120
# round the wyrm's body, are of the projectiles' blue, brighter in blue than
# in red by far (the grass, the road and the wyrm's grey scales are not).
blue_over_wyrm() {
  local info x y
  info=$(xwininfo -name Quorvel)
  x=$(awk '/Absolute upper-left X/ { print $4 }' <<< "$info")
  y=$(awk '/Absolute upper-left Y/ { print $4 }' <<< "$info")
  convert "$1" -crop "120x120+$((x + sx - 60))+$((y + sy - 60))" -depth 8 txt:- |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p' |
    awk '$3 >= 150 && $3 - $1 >= 60 { n++ } END { print n + 0 }'
}

# shot_with_blue NAME LINE: pictures of the frames drawn after the log's
# line LINE (a firing) until one shows the projectile's blue over the wyrm,
# kept as NAME.png; fails when none of the first few does.
shot_with_blue() {
  local n blue=0
  for n in 1 2 3 4 5 6; do
    game_shot_after "$2" "$1.png"
    blue=$(blue_over_wyrm "$1.png")
    [ "$blue" -lt 40 ] || break
  done
  [ "$blue" -ge 40 ] || { echo "FAIL: no picture after \"$2\" showed its blue over the wyrm ($blue pixels)"; game_log; exit 1; }
  echo "$1.png shows $blue pixels of the projectile's blue over the wyrm"
}

# fight_wyrm: a try of the fight with the wyrm (game_fight): a double click
# on Tavik's portrait centres the view on him, the frame then drawn shows
# none of the projectiles' blue over the wyrm, and a click on its figure
# orders him against it; then its spray and its wave, each in a picture,
# until it dies. Returns early when a member falls.
fight_wyrm() {
  local centred orders line
  centred=$(grep -c "Game: the view centres on Tavik" game.err || true)
  act_until "Game: the view centres on Tavik" $((centred + 1)) "the double click on Tavik's portrait" 5 --double "${PORTRAIT[@]}"
  line=$(grep "Game: the view centres on Tavik" game.err | tail -1)
  read -r vx vy <<< "$(sed -n 's/.*: the view at \([0-9]*\), \([0-9]*\), .*/\1 \2/p' <<< "$line")"
  sx=$((WYRM_X - vx + VIEW_X))
  sy=$((WYRM_Y - vy - WYRM_MIDDLE))
  game_shot_after "Game: the view centres on Tavik" before.png
  before=$(blue_over_wyrm before.png)
  [ "$before" -lt 40 ] || { echo "FAIL: the wyrm's place shows the projectiles' blue before the fight ($before pixels)"; exit 1; }
  # A click on the wyrm's figure orders Tavik against it. One that comes
  # before the party has seen the wyrm only walks him towards it, so the
  # click goes again until the order names the wyrm.
  "$xclick" Quorvel --move "$sx" "$sy" || true
  orders=$(grep -c "^Area AR0700: the selected members attack Marsh_Wyrm$" game.err || true)
  act_until "^Area AR0700: the selected members attack Marsh_Wyrm$" $((orders + 1)) "the attack order on the wyrm" 5 "$sx" "$sy"
  echo "the click on the wyrm's figure at $sx,$sy ordered the attack"
  fight_until "^Creature Marsh_Wyrm: expansion projectile 99 fired at it" "the wyrm's first spray"
  [ -z "$fight_why" ] || return 0
  shot_with_blue hurt "^Creature Marsh_Wyrm: expansion projectile 99 fired at it"
  fight_until "^Creature Marsh_Wyrm: expansion projectile 97 fired at it" "the wyrm's wave"
  [ -z "$fight_why" ] || return 0
  shot_with_blue death "^Creature Marsh_Wyrm: expansion projectile 97 fired at it"
  # The wyrm lies still once its death has run its course.
  fight_until "^Creature Marsh_Wyrm: dies at" "the wyrm's death"
}

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_ready_party
  keys_until "World screen: the console line opens" 1 "the console line's opening" ctrl+Tab
  keys_until "World screen: a console line was entered" 1 "the console line's entry" \
    "text:kestra:EnableCheatKeys(1)" Return
  keys_until "World screen: the console line closes" 1 "the console line's closing" ctrl+Tab
  members=$(sed -n 's/^Area AR0700: party member [0-9]* \([A-Za-z_]*\) stands at .*/\1/p' game.err | sort -u | tr '\n' ' ')
  # shellcheck disable=SC2086 # the members' names, a word each
  game_fight "the fight with the wyrm" fight_wyrm $members
  game_stop game.err
  fight_log | grep "^Creature Marsh_Wyrm: \|expansion projectile"
  # Each 99 follows a hurt that left the wyrm standing (a blow takes less
  # than its hit points; a hurt that comes as it swings back at Tavik may
  # fire none), and 97 comes once, after the blow that killed it.
  awk '
    /^Creature Marsh_Wyrm: hurt from/ { hurts++; s = $0; sub(/.* to /, "", s); left = s + 0; if (left > 0) standing++; else dead = 1 }
    /^Creature Marsh_Wyrm: expansion projectile 99 fired at it/ {
      if (hurts == 0) { print "99 fired before any hurt"; bad = 1 }
      hit++
      if (dead) { print "99 fired after the killing blow"; bad = 1 }
    }
    /^Creature Marsh_Wyrm: expansion projectile 97 fired at it/ {
      if (!dead) { print "97 fired while the wyrm stood"; bad = 1 }
      deaths++
    }
    END {
      if (hit > standing) { print hit " of 99 for " standing " hurts that left the wyrm standing"; bad = 1 }
      if (hit == 0) { print "no hurt fired 99"; bad = 1 }
      if (deaths != 1) { print "97 fired " deaths " times"; bad = 1 }
      exit bad
    }' <(fight_log) || { echo "FAIL: the wyrm's projectiles did not follow its hurts and its death"; exit 1; }
  # Only the wave kind fires at itself: no other creature has one fired at it.
  others=$(grep "expansion projectile [0-9]* fired at it" game.err | grep -v "^Creature Marsh_Wyrm: " || true)
  [ -z "$others" ] || { echo "FAIL: another creature had an expansion projectile fired at it: $others"; exit 1; }
  echo "marsh wyrm ok: $(wyrm_hurts | wc -l) hurts, $(fight_log | grep -c "Marsh_Wyrm: expansion projectile 99") sprays, one wave, $(fight_log | grep -c "^Creature Tavik: hurt from") bites on Tavik, $(fight_log | grep -c "^Creature Tavik: healed from") heals"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
printf '\n[Game Options]\nCheats=1\n' >> "$work/Quorvel.ini"
# Where the area places the wyrm, as the sample data ships it.
read -r WYRM_X WYRM_Y <<< "$(python3 -c '
import json, sys
area = json.load(open(sys.argv[1]))
print(*next(c["at"] for c in area.get("creatures", []) if c.get("name") == "Marsh_Wyrm"))' "$2/data/areas/AR0700.json")"
[ -n "$WYRM_Y" ] || { echo "FAIL: AR0700 places no Marsh_Wyrm"; exit 1; }
export WYRM_X WYRM_Y
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
