#!/usr/bin/env bash
# The Join Game pop-up lists the sessions this machine hears of, more than
# its box shows, and its scroll bar scrolls them, on the sample data under a
# virtual display. A hostile peer (qv_hostilepeer "sessions") answers every
# request for sessions on the game's session port with twelve sessions, the
# last with a name as long as the wire takes and a line break in it. With
# TCP/IP as the last protocol, Join and its question open the TCP/IP pop-up,
# whose list is rebuilt from what the search has heard: the twelve sessions,
# from the top. The scroll bar's lower arrow moves the list down, and the
# next rebuild keeps the line it was moved to on top; the pictures before
# and after differ in the list. A click on the first line shown picks that
# session, and the list stays where it was.
# The game then ends cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 layout sits at (80, 60) in the window; the
# TCP/IP pop-up at (120, 140) of the layout, its list at (20, 72), 344 x 68,
# its scroll bar at (368, 72), 12 x 68.
JOIN=(400 378)          # connection screen, main panel button 3
JOIN_YES=(310 365)      # join question 22, its first button
LIST_DOWN=(574 336)     # TCP/IP pop-up 5, the scroll bar's lower arrow
FIRST_LINE=(300 277)    # TCP/IP pop-up 5, the list's first line shown
LIST_REGION=344x68+220+272

if [ "${1:-}" = "--inner" ]; then
  game="$2"
  xclick="$4"
  hostile="$5"
  cd "$3"
  # The lister takes a free port of its own; the game's settings name it.
  mkfifo lister.in
  "$hostile" < lister.in > lister.out 2> lister.err &
  lister_pid=$!
  exec 7> lister.in
  port=0
  for _ in $(seq 1 30); do
    try=$((20000 + RANDOM % 12000))
    : > lister.out
    echo "sessions $try 12" >&7
    until grep -q "^listing" lister.out; do sleep 0.1; done
    if grep -q "^listing$" lister.out; then port=$try; break; fi
  done
  [ "$port" -ne 0 ] || { echo "FAIL: no port for the sessions"; exit 1; }
  printf 'Port=%d\n' "$port" >> Quorvel.ini
  game_start "$game" game.out game.err
  game_wait_log "Connection screen: the protocol button reads TCP/IP" game.err "the last protocol was not shown"
  click_until "Connection screen: pop-up 5 shown" 1 "the TCP/IP pop-up" "${JOIN[@]}" "${JOIN_YES[@]}"
  game_wait_log "Connection screen: session list of 12, top line 0," game.err "the twelve sessions were not listed"
  game_shot_after "Connection screen: session list of 12, top line 0," listed.png
  echo "the TCP/IP pop-up lists the twelve sessions from the top"
  # Each arrow click moves the list; the rebuild that follows keeps it.
  click_until "Connection screen: session list of 12, top line [1-9]" 1 "the list scrolled by its arrow" \
    "${LIST_DOWN[@]}"
  game_shot_after "Connection screen: session list of 12, top line [1-9]" scrolled.png
  [ "$(game_differing 10% "$LIST_REGION" listed.png scrolled.png)" -gt 100 ] ||
    { echo "FAIL: the list looks the same after the scroll"; game_log; exit 1; }
  echo "its scroll bar scrolls the list and the rebuild keeps the line on top"
  # The first line shown is a session below the first: the list stays
  # scrolled, and the rebuild after the pick keeps it so.
  click_until "Connection screen: session [1-9] picked" 1 "the pick of the first line shown" "${FIRST_LINE[@]}"
  picked=$(grep -m1 "Connection screen: session [1-9] picked" game.err | sed 's/.*session \([0-9]*\) picked/\1/')
  game_wait_log "Connection screen: session list of 12, top line $picked, selected $picked" game.err \
    "the picked session is not the selected one on top"
  game_shot_after "Connection screen: session list of 12, top line $picked, selected $picked" picked.png
  echo "a click on a line picks its session"
  echo quit >&7
  exec 7>&-
  wait "$lister_pid" || true
  game_stop game.err
  echo "session list ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
printf '\n[Multiplayer]\nLast Protocol Used=2\n' >> "$work/Quorvel.ini"
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick" "$1/qv_hostilepeer"
