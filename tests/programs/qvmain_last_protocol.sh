#!/usr/bin/env bash
# The protocol of the last session comes back at the next start, and a
# player who sees it can still play alone, on the sample data under a
# virtual display: with "Last Protocol Used" = 2 in the settings (a game
# was hosted over TCP/IP), the connection screen's protocol button reads
# TCP/IP and New Game's Done opens the session pop-up, as a session's start
# does, with a caption over each of its fields, each field's box whole and
# its hint clear of the button below it; that button's pop-up chooses Single Player, which is stored, and New
# Game's Done then brings up the single-player party screen. The game then
# ends cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 layout sits at (80, 60) in the window.
PROTOCOL=(400 229)        # connection screen, the protocol button (control 0)
NEW_GAME=(400 278)        # connection screen, New Game
KIND_DONE=(490 365)       # new-game pop-up 24, Done
HOST_CANCEL=(308 366)     # session pop-up 6, Cancel (control 6)
SINGLE_PLAYER=(404 289)   # protocol pop-up 1, Single Player (control 10)
PROTOCOL_DONE=(490 365)   # protocol pop-up 1, Done (control 6)

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_wait_log "Connection screen: the protocol button reads TCP/IP" game.err "the last protocol was not shown"
  click_until "Connection screen: pop-up 24 shown" 1 "the new-game pop-up" "${NEW_GAME[@]}"
  click_until "Connection screen: pop-up 6 shown" 1 "the session pop-up" "${KIND_DONE[@]}"
  game_shot_after "Connection screen: pop-up 6 shown" session.png
  # Each of its three fields has its caption above it, in the labels' colour
  # (the pop-up at 120, 140 of the layout, the layout at 80, 60 of the
  # window, the window at 112, 84 of the virtual screen).
  convert session.png -type TrueColor BMP3:session.bmp
  for y in 20 62 104; do
    [ "$(bmp_near session.bmp $((112 + 80 + 120 + 20)) $((84 + 60 + 140 + y)) 200 16 240 220 160 60)" -gt 40 ] ||
      { echo "FAIL: the session pop-up's field below $y has no caption"; exit 1; }
  done
  echo "a TCP/IP game opens the session pop-up, its fields captioned"
  # The Password field's box keeps its lower edge, which a field wider or
  # taller than its box would cover, and the hint ends on a whole line
  # above the Create Character button (none of its text in between).
  px=$((112 + 80 + 120)) py=$((84 + 60 + 140))
  [ "$(bmp_near session.bmp $((px + 30)) $((py + 143)) 180 1 90 80 60 24)" -gt 150 ] ||
    { echo "FAIL: the session pop-up's Password box has lost its lower edge"; exit 1; }
  [ "$(bmp_near session.bmp $((px + 230)) $((py + 106)) 140 9 230 220 190 60)" -eq 0 ] ||
    { echo "FAIL: the session pop-up's hint runs on into the Create Character button"; exit 1; }
  echo "its Password box is whole and its hint stands clear of Create Character"
  click_until "Connection screen: pop-up 1 shown" 1 "the protocol pop-up" "${HOST_CANCEL[@]}" "${PROTOCOL[@]}"
  click_until "Connection screen: protocol 0 chosen" 1 "single play" "${SINGLE_PLAYER[@]}" "${PROTOCOL_DONE[@]}"
  game_wait_log "Connection screen: the protocol button reads Single Player" game.err "single play was not shown"
  grep -q "^Last Protocol Used=0" Quorvel.ini || { echo "FAIL: single play was not stored"; cat Quorvel.ini; exit 1; }
  click_until "Connection screen: pop-up 24 shown" 2 "the new-game pop-up again" "${NEW_GAME[@]}"
  click_until "Single-player party screen: shown" 1 "the single-player party screen" "${KIND_DONE[@]}"
  [ "$(grep -c "Connection screen: pop-up 6 shown" game.err)" -eq 1 ] ||
    { echo "FAIL: single play opened the session pop-up"; game_log; exit 1; }
  echo "single play is reached from the protocol button"
  game_stop game.err
  echo "last protocol ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
printf '\n[Multiplayer]\nLast Protocol Used=2\n' >> "$work/Quorvel.ini"
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
