#!/usr/bin/env bash
# The include checker against small trees: each case writes a few files
# (path, then its include lines separated by '|'), runs the checker on the
# tree and expects it to pass, or to fail with a line that names the file
# and the road it took to a screen header.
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
[ $failures -eq 0 ] && echo "all cases pass"
exit $((failures != 0))
