#!/usr/bin/env bash
# The chat key on the world screen of a session. Two games on loopback start
# the session of lib/session.sh and show the world screen; on the host the
# key the sample key map binds to the chat window (T) grows the small
# message window into the middle one and gives its chat line the keyboard.
# A line typed then goes into the chat line, not to the key map (its "i"
# would open the inventory), and Return sends it. Both end cleanly on a
# terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/session.sh" "$@"

session_setup qvsesschat
session_start

# The window may not hold the keyboard at the first press: the key goes
# again while the chat line has not taken it.
focused="World screen: the chat line of panel 22 takes the keyboard"
deadline=$((SECONDS + ${GAME_WAIT:-300}))
until [ "$(log_count host "$focused")" -ge 1 ]; do
  alive host "the chat key"
  [ "$SECONDS" -lt "$deadline" ] || fail "host: the chat key opened no chat line within ${GAME_WAIT:-300} s"
  keys host t
  within host "$focused" 1 5 || true
done
[ "$(log_count guest "$focused")" -eq 0 ] || fail "the guest's chat line took the keyboard for the host's key"
echo "host: $(last host "$focused")"

keys host "text:hi all"
keys host Return
wait_log host "Chat: a line of 6 characters sent" "the typed line sent as chat"
[ "$(log_count host "Inventory screen: shown")" -eq 0 ] || fail "a typed key reached the key map: the inventory opened"
[ -z "${QV_TEST_SHOT:-}" ] || shot_after host "Chat: a line of" chat.png
echo "host: $(last host "Chat: a line of")"

stop guest
stop host
echo "session chat ok"
