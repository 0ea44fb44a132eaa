#!/usr/bin/env bash
# A guest's script conversation shows on every machine, though its player
# may not talk. In the yard AR0140 the farmer and the quartermaster join the
# party and the host hands both to the guest, whose right to talk it has
# taken. On the guest's machine the quartermaster's script then talks with
# the first member: it greets it, and once the guest's reply ends that talk
# it starts its own next dialog, then its second one and a last greeting.
# The host and a third player (qv_gamepeer "mal") that controls nothing show
# each of these conversations, from its first words to its end, and refuse
# nothing the guest sends.
set -euo pipefail
build="$1"
source="$2"
. "$(dirname "$0")/lib/peers.sh"
game_peers_start "$source" "$build" /tmp/qvscriptdialogXXXXXX

# shown DIALOG STATE WORDS: every machine has entered the state of the
# dialog, and the last words it shows are those.
shown() {
  for p in hal ann mal; do
    log_wait $p "Dialog $1: state $2, spoken by " 60
    for _ in $(seq 1 $((peers_wait * 10))); do
      grep -E '^Dialog: .+ says "' "$peers_dir/$p.err" | tail -n 1 | grep -q -F -- "says \"$3" && break
      sleep 0.1
    done
    grep -E '^Dialog: .+ says "' "$peers_dir/$p.err" | tail -n 1 | grep -q -F -- "says \"$3" ||
      fail "$p does not show the words of $1: $3"
  done
}
# ended DIALOG: every machine has seen the conversation end.
ended() { for p in hal ann mal; do log_wait $p "Dialog $1: the conversation ends" 60; done; }
# choose N: the guest presses the number key of a reply once.
choose() {
  replies=$((${replies:-0} + 1))
  say ann "reply $1"
  wait_count ann "^reply [0-9] 1$" "$replies"
}
# unrefused: neither the host nor the third player refused a message, nor
# dropped one once the host's play command resumed play there (before, an
# update of the host's for a creature of the yard may come before the yard,
# and the guest's first update of a creature it took over before the host's
# word of the hand-over: it is dropped, and the next one carries the
# creature). Play may have been resumed earlier too, so the resume counted
# is the first after that command (played_from); play that ran already runs
# from that command on.
unrefused() {
  for p in hal mal; do
    if grep -E "refused" "$peers_dir/$p.err" ||
      tail -n +"${played_from[$p]}" "$peers_dir/$p.err" | grep -E "dropped"; then
      fail "$p refused a message of the guest's"
    fi
  done
}
resumes() { grep -c "World screen: play resumed" "$peers_dir/$1.err" || true; }
declare -A played_from

game_host hal Hal
guest_and_third_join
# The game runs; the party is formed, and every player is on the world screen.
three_in_play

# The guest may not talk, as every machine knows.
say hal "grant Ann 2 0"
for p in hal ann mal; do answers $p "rights Ann" "^rights Ann [01] [01] 0 [01] [01] [01] [01] [01]$"; done

# The yard, its farmer and its quartermaster, who join the party; the host
# hands both slots to the guest as the party screen does.
area_loaded AR0140 hal ann mal
for n in Farmer Quartermaster; do answers hal "sprite AR0140 $n" "^sprite AR0140 $n [0-9]+$"; done
farmer=$(last hal "^sprite AR0140 Farmer " | cut -d' ' -f4)
quarter=$(last hal "^sprite AR0140 Quartermaster " | cut -d' ' -f4)
say hal "party $farmer"
wait_for hal "^party $farmer 1$"
say hal "party $quarter"
wait_for hal "^party $quarter 1$"
say hal "slot 0 Ann"
say hal "slot 1 Ann"
for p in ann mal; do
  for id in $farmer $quarter; do answers $p "copy Hal $id" "^copy Hal $id [0-9]+$"; done
done
for id in $farmer $quarter; do answers hal "owner $id" "^owner $id Ann$"; done
for p in ann mal; do
  for id in $farmer $quarter; do
    copy=$(last $p "^copy Hal $id " | cut -d' ' -f4)
    answers $p "owner $copy" "^owner $copy Ann$"
  done
done

# Play resumes, and the guest's world screen shows the yard: there the
# quartermaster's script runs, and a few seconds on it greets the first
# member. The guest leads the talk: its reply ends it on every machine.
declare -A resumed
for p in hal mal; do resumed[$p]=$(resumes $p); done
say hal play
wait_for hal "^play 1$"
# The host resumes play at once, if it was paused (a movie a player joined
# during leaves it running); the third player once the host's word arrives.
if [ "$(resumes hal)" -gt "${resumed[hal]}" ]; then
  for _ in $(seq 1 $((peers_wait * 10))); do
    [ "$(resumes mal)" -gt "${resumed[mal]}" ] && break
    sleep 0.1
  done
  [ "$(resumes mal)" -gt "${resumed[mal]}" ] || fail "mal never resumed play"
  for p in hal mal; do
    played_from[$p]=$(grep -n "World screen: play resumed" "$peers_dir/$p.err" | sed -n "$((resumed[$p] + 1))p" | cut -d: -f1)
  done
else
  for p in hal mal; do played_from[$p]=$(($(wc -l < "$peers_dir/$p.err") + 1)); done
fi
answers ann "drawn AR0140" "^drawn AR0140 1$"
shown QQGREET 0 "Well met, "
unrefused
choose 1
ended QQGREET
# The dialog the farewell names is the one the script starts next.
shown QQORDERS 0 "Ask my sister by the well"
choose 1
ended QQORDERS
# The second dialog has no words; its partner is greeted once more.
shown QTALK 0 "Well met, "
choose 2
ended QTALK
unrefused
for p in hal ann mal; do quit $p; done
echo "net script dialog: ok"
