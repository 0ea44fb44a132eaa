#!/usr/bin/env bash
# The include checker against small trees: each case writes a few files
# (path, then its include lines separated by '|'), runs the checker on the
# tree and expects it to pass, or to fail with a line that names the file
# and the road it took to a screen header; then cases of one line of code
# each, where the game layer's use of the C library's generator fails, and
# where a function other than the accessors reads the game or the session,
# or anything but the answers reads the members behind them.
set -uo pipefail
checker="${1:?usage: check-includes-test.sh path/to/check-includes}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# name | expected ("pass" or the text a breach line must hold) | files...
# Each file is "path:include1,include2" (includes may be empty).
cases=(
  'a screen header included directly|Kestra/creatures/Walk.cpp:3: screens/VntScreenWorld.h|Kestra/creatures/Walk.cpp:creatures/Walk.h,KestraTalvik.h,screens/VntScreenWorld.h|Kestra/creatures/Walk.h:|Kestra/KestraTalvik.h:|Kestra/screens/VntScreenWorld.h:'
  'through a header of another subsystem|Kestra/effects/Show.cpp:1: movies/Player.h -> screens/VntScreen.h|Kestra/effects/Show.cpp:movies/Player.h|Kestra/movies/Player.h:screens/VntScreen.h|Kestra/screens/VntScreen.h:'
  'through the application header and a display|Kestra/game/Clock.cpp:1: KestraTalvik.h -> screens/displays/Progress.h|Kestra/game/Clock.cpp:KestraTalvik.h|Kestra/KestraTalvik.h:AfxString.h,screens/displays/Progress.h|Kestra/screens/displays/Progress.h:|Include/AfxString.h:'
  'two headers deep from a header of its own|Kestra/messages/Sync.h:2: messages/Base.h -> rules/Table.h -> screens/VntScreenStore.h|Kestra/messages/Sync.h:messages/Base.h|Kestra/messages/Base.h:rules/Table.h|Kestra/rules/Table.h:screens/VntScreenStore.h|Kestra/screens/VntScreenStore.h:'
  'a header beside the file, named without its folder|Kestra/areas/Map.cpp:1: Fog.h -> screens/VntScreenMap.h|Kestra/areas/Map.cpp:Fog.h|Kestra/areas/Fog.h:screens/VntScreenMap.h|Kestra/screens/VntScreenMap.h:'
  'the interface framework is below the screens too|Kestra/ui/UIFactory.cpp:1: screens/controls/Buttons.h|Kestra/ui/UIFactory.cpp:screens/controls/Buttons.h|Kestra/screens/controls/Buttons.h:'
  'the doors in Include/screens/|pass|Kestra/creatures/Walk.cpp:screens/ScreenWorldDoor.h,screens/KestraScreenDoor.h|Include/screens/ScreenWorldDoor.h:dialog/GameDialog.h|Include/screens/KestraScreenDoor.h:|Include/dialog/GameDialog.h:|Kestra/screens/VntScreenWorld.h:screens/ScreenWorldDoor.h'
  'the screens and the application include the screens|pass|Kestra/screens/VntScreenWorld.cpp:screens/VntScreenWorld.h,creatures/Walk.h|Kestra/screens/VntScreenWorld.h:|Kestra/KestraTalvik.cpp:screens/VntScreenWorld.h|Kestra/creatures/Walk.h:'
  'headers that include each other, without a screen|pass|Kestra/objects/A.h:objects/B.h|Kestra/objects/B.h:objects/A.h|Kestra/objects/A.cpp:objects/A.h'
)

for entry in "${cases[@]}"; do
  IFS='|' read -r -a part <<<"$entry"
  name=${part[0]}
  expect=${part[1]}
  tree="$work/tree"
  rm -rf "$tree"
  mkdir -p "$tree"
  for spec in "${part[@]:2}"; do
    path=${spec%%:*}
    includes=${spec#*:}
    mkdir -p "$tree/$(dirname "$path")"
    : >"$tree/$path"
    [ "${path##*.}" = h ] && echo '#pragma once' >>"$tree/$path"
    IFS=',' read -r -a incs <<<"$includes"
    for inc in "${incs[@]}"; do echo "#include \"$inc\"" >>"$tree/$path"; done
  done
  out=$(bash "$checker" "$tree" 2>&1)
  rc=$?
  if [ "$expect" = pass ]; then
    if [ $rc -ne 0 ]; then
      echo "FAIL: $name: expected a pass, got rc $rc:"; echo "$out"; failures=$((failures + 1))
    fi
  elif [ $rc -eq 0 ] || ! grep -qF "below the screens reaches a screen header: $expect" <<<"$out"; then
    echo "FAIL: $name: expected a breach '$expect', got rc $rc:"; echo "$out"; failures=$((failures + 1))
  fi
done
# line_cases PREFIX CASE...: each case's one line of code, alone in its
# file, passes or breaches with PREFIX and the line named.
line_cases() {
  local prefix=$1 entry name expect path code out rc
  shift
  for entry in "$@"; do
    IFS='|' read -r name expect path code <<<"$entry"
    tree="$work/tree"
    rm -rf "$tree"
    mkdir -p "$tree/$(dirname "$path")"
    printf '%s\n' "$code" >"$tree/$path"
    out=$(bash "$checker" "$tree" 2>&1)
    rc=$?
    if [ "$expect" = pass ]; then
      if [ $rc -ne 0 ]; then
        echo "FAIL: $name: expected a pass, got rc $rc:"; echo "$out"; failures=$((failures + 1))
      fi
    elif [ $rc -eq 0 ] || ! grep -qxF "$prefix: $expect" <<<"$out"; then
      echo "FAIL: $name: expected a breach '$expect', got rc $rc:"; echo "$out"; failures=$((failures + 1))
    fi
  done
}
# The game layer's random numbers: name | expected ("pass" or the line the
# breach names) | path | one line of code in it.
generator_cases=(
  'the C library generator in a game source|Kestra/creatures/Roll.cpp:1:int n = rand() % 6;|Kestra/creatures/Roll.cpp|int n = rand() % 6;'
  'its seed in a shared header|Include/game/Seed.h:1:inline void Seed() { srand(7); }|Include/game/Seed.h|inline void Seed() { srand(7); }'
  'named through the standard library, with a space|Kestra/effects/Dice.cpp:1:int n = std::rand ();|Kestra/effects/Dice.cpp|int n = std::rand ();'
  'the game generator|pass|Kestra/creatures/Roll.cpp|int n = WinRand() % 6;'
  'a name that ends in the word|pass|Kestra/areas/Ground.cpp|int n = GetGrand(3) + operand(4);'
  'the engine draws as it likes|pass|talvik/sound/Noise.cpp|int n = rand();'
)
line_cases "C library generator in the game layer" "${generator_cases[@]}"
# The game's and the session's accessors: name | expected ("pass" or the
# line the breach names) | path | one line of code in it.
accessor_cases=(
  'a second accessor of the game under another name|Kestra/screens/Map.cpp:1:CVntGame* TheGame() { return g_pKestraTalvik->GetObjectGame(); }|Kestra/screens/Map.cpp|CVntGame* TheGame() { return g_pKestraTalvik->GetObjectGame(); }'
  'a helper of its own asking whether the session is open|Kestra/areas/Sky.cpp:1:BOOL IsClient() { return cNetwork.GetSessionOpen() && !cNetwork.GetSessionHosting(); }|Kestra/areas/Sky.cpp|BOOL IsClient() { return cNetwork.GetSessionOpen() && !cNetwork.GetSessionHosting(); }'
  'the session read in a shared header|Include/messages/Net.h:1:inline BOOL Hosts(CNetwork& c) { return c.GetSessionHosting (); }|Include/messages/Net.h|inline BOOL Hosts(CNetwork& c) { return c.GetSessionHosting (); }'
  'the accessor itself|pass|Kestra/game/GameAccess.cpp|CVntGame* Game() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr; }'
  'the application that holds the game|pass|Kestra/KestraTalvik.h|CVntGame* GetObjectGame() { return m_pObjectGame; }'
  'the accessors called|pass|Kestra/creatures/Walk.cpp|if (Game() != nullptr && Hosting()) Walk();'
  'the engine keeps its own flags|pass|talvik/net/Session.cpp|BOOL b = GetSessionOpen();'
)
line_cases "game or session read outside its accessor" "${accessor_cases[@]}"
# The members behind the answers: name | expected ("pass" or the line the
# breach names) | path | one line of code in it.
member_cases=(
  'the game pointer read by a helper of its own|Kestra/screens/Map.cpp:1:CVntGame* TheGame() { return g_pKestraTalvik->m_pObjectGame; }|Kestra/screens/Map.cpp|CVntGame* TheGame() { return g_pKestraTalvik->m_pObjectGame; }'
  'the session flags read past the answers|Kestra/areas/Sky.cpp:1:BOOL IsClient() { return g_pKestraTalvik->cNetwork.m_bSessionOpen && !Hosting(); }|Kestra/areas/Sky.cpp|BOOL IsClient() { return g_pKestraTalvik->cNetwork.m_bSessionOpen && !Hosting(); }'
  'the chosen provider read in a shared header|Include/game/Net.h:1:inline BOOL Networked(CNetwork& c) { return c.m_nServiceProvider > 0; }|Include/game/Net.h|inline BOOL Networked(CNetwork& c) { return c.m_nServiceProvider > 0; }'
  'the application that holds the game|pass|Kestra/KestraSession.cpp|if (m_pObjectGame != nullptr) m_pObjectGame->m_bNewPlayerJoined = 1;'
  'the answer itself|pass|Kestra/game/GameAccess.cpp|BOOL SessionConnected() { return SessionOpen() && Network()->m_bConnected; }'
  'the connection screen that chooses the provider|pass|Kestra/screens/VntScreenConnectionJoin.cpp|if (cNetwork.m_nServiceProvider == -1) return;'
  'a provider count is another member|pass|Kestra/screens/Map.cpp|int n = cNetwork.m_nServiceProviders;'
  'the engine keeps its own members|pass|talvik/net/Session.cpp|if (m_bSessionOpen && m_nServiceProvider > 0) Send();'
)
line_cases "game or session member read outside its answers" "${member_cases[@]}"
[ $failures -eq 0 ] && echo "all cases pass"
exit $((failures != 0))
