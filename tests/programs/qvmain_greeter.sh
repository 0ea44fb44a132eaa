#!/usr/bin/env bash
# A creature scripted to talk starts its conversation itself: in a copy of
# the sample data the keeper in AR0100's gate hails the party's first member
# as soon as he sees it (the member walks through the gate), and the dialog
# window opens with his words without a click on him.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# The keeper gets a script of his own that starts his dialog with the first
# member he sees; the action that does it gets its name in the ids.
with_a_greeter() {
  grep -q '^8 ' "$1/ids/ACTION.IDS" || sed -i '1a 8 StartTalk(O:Partner*)' "$1/ids/ACTION.IDS"
  cat > "$1/scripts/QGREET.src" <<'SCRIPT'
IF
    Sees(PartySlotOne)
THEN
    RESPONSE #100
        StartTalk(PartySlotOne)
END
SCRIPT
  python3 - "$1" <<'PY'
import json, sys
root = sys.argv[1]
with open(root + "/areas/AR0100.json") as f:
    area = json.load(f)
keeper = next(c for c in area["creatures"] if c["name"] == "Keeper")
keeper["scripts"] = ["QGREET", "", "", "", "", ""]
area["creatures"] = [c for c in area["creatures"] if c["name"] != "Wolf_Alpha"]
with open(root + "/areas/AR0100.json", "w") as f:
    json.dump(area, f, indent=2)
with open(root + "/manifest.json") as f:
    manifest = f.read()
entry = '{ "kind": "script", "source": "scripts/QGREET.src", "ids": "ids", "target": "override\\\\QGREET.BCS" },'
anchor = '{ "kind": "script", "source": "scripts/QSENTRY.src"'
assert anchor in manifest
manifest = manifest.replace(anchor, entry + "\n    " + anchor, 1)
with open(root + "/manifest.json", "w") as f:
    f.write(manifest)
PY
}

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  # The start point lies behind the gate's wall, out of the keeper's sight:
  # the member walks through the gate to 300, 180 of the area, above the
  # keeper (the view shows the area from its top left corner, 64 pixels
  # right in the window), and is not sent to him. The click goes once the
  # world screen shows the area.
  game_wait_drawn
  "$xclick" Quorvel 364 180
  game_wait_log "Dialog QTALK: state 0" game.err "the keeper never started his conversation"
  game_shot_after "Dialog QTALK: state 0" greeted.png
  game_stop game.err
  echo "greeter ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800' with_a_greeter
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
