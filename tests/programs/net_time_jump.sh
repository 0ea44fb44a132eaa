#!/usr/bin/env bash
# A guest's script moves the clock on for every player: the host hands its
# farmhand to the guest, and at ten o'clock the farmhand's script, on the
# guest's machine, moves the day on to two in the afternoon. Before that,
# at nine, a third player (qv_gamepeer "mal") that controls nothing writes
# a request for the same jump itself, and the guest one for a jump to
# three, which no script of its moves the clock to: neither moves a clock,
# and the host logs each refusal once.
set -euo pipefail
build="$1"
source="$2"
. "$(dirname "$0")/lib/peers.sh"
game_peers_start "$source" "$build" /tmp/qvtimejumpXXXXXX

# Clock lines from ten o'clock on (45000 ticks).
from_ten="^clock (4[5-9]|[5-9][0-9]|[0-9]{6,})[0-9]{3}$"

game_host hal Hal
guest_and_third_join
# The game runs; the party is formed, and every player is on the world screen.
three_in_play

# Nine o'clock, then the farm and its farmhand, which the host hands to the
# guest as the party screen does.
say hal "time 40500 1"
for p in ann mal; do wait_for $p "^clock 40[5-9][0-9]{2}$"; done
area_loaded AR0100 hal ann mal
hand_over QHAND
hand=$handed
answers hal "owner $hand" "^owner $hand Ann$"

# Requests that no script of their sender's stands behind: Mal's jump from
# nine to two, and the guest's to three.
say mal "forge Hal Tc d22500"
say ann "forge Hal Tc d27000"
once hal "Time change request from player slot 2 refused: no script of the player's moves the clock to that hour"
once hal "Time change request from player slot 1 refused: no script of the player's moves the clock to that hour"
settled hal
for p in hal ann mal; do never $p "$from_ten"; done

# Play resumes, and the guest's world screen shows the farm: there the
# farmhand acts, and the clocks run. At ten o'clock the farmhand's script
# moves the day on to two on every machine.
say hal play
wait_for hal "^play 1$"
answers ann "drawn AR0100" "^drawn AR0100 1$"
say hal "time 45000 1"
for p in hal ann mal; do wait_for $p "^clock 6[2-7][0-9]{3}$"; done
for p in hal ann mal; do quit $p; done
echo "net time jump: ok"
