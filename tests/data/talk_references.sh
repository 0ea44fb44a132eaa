#!/usr/bin/env bash
# Every string reference the code names has its text in the sample talk
# file. The references are found in the sources themselves, in the forms the
# code writes them: a number handed to FetchText or FetchString, a constant
# or define whose name holds STRREF, a number given to a variable named for a
# reason or a string reference, an error text or its button's text set
# on a screen, the captions of the connection controls, the tooltips
# the controls set themselves and those of the action bar's faces. A new form of
# writing a reference belongs in the patterns below.
set -euo pipefail
src="$1"
talk="$src/data/talk/dialog.json"
[ -f "$talk" ] || { echo "no talk file at $talk"; exit 1; }

refs=$(
  cd "$src"
  grep -rhoE --include='*.cpp' --include='*.h' \
    -e '(FetchText|FetchString)\([0-9]+' \
    -e 'STRREF[A-Z0-9_]*( =|) +[0-9]+' \
    -e 'm_str[A-Za-z]+Text = [0-9]+' \
    -e 'SetErrorButtonText\([0-9]+, [0-9]+' \
    -e 'CUIControlButtonConnection\(pPanel, pRecord, [0-9]+' \
    -e 'm_nToolTipStrRef = [0-9]+' \
    -e 'SetToolTipStrRef\([0-9]+' \
    -e 'QV_SIDEBAR_BUTTON\([A-Za-z]+, [0-9]+' \
    Kestra Include talvik |
    grep -oE '[0-9]+$'
  # The action bar's faces: a frame, a selected frame and the tooltip.
  sed -n '/^SButtonFace FaceOf(/,/^}/p' Kestra/screens/VntButtonArray.cpp |
    grep -oE 'return \{-?[0-9]+, -?[0-9]+, [0-9]+\}' | grep -oE '[0-9]+\}$' | tr -d '}'
  # A reason or a reference chosen by a test names each of its choices.
  grep -rhoE --include='*.cpp' --include='*.h' '\b[A-Za-z]*(Reason|StrRef) = [^;]*[0-9]{3,}[^;]*;' \
    Kestra Include talvik | grep -oE '[0-9]{3,}'
)
refs=$(sort -un <<<"$refs")
[ -n "$refs" ] || { echo "no string references found: the patterns are stale"; exit 1; }
# 10236, 10245 and 10246 are the session notices: one known reference keeps
# the scan itself honest.
grep -qx 10236 <<<"$refs" || { echo "the scan missed the session notices: the patterns are stale"; exit 1; }
grep -qx 4666 <<<"$refs" || { echo "the scan missed the action bar's Attack tooltip: the patterns are stale"; exit 1; }

# An entry is a text, or an object whose "text" is one (it may then span
# lines, with its sound).
missing=0
texts=$(python3 - "$talk" <<'PY'
import json, sys
for n, e in json.load(open(sys.argv[1]))["entries"].items():
    if (e.get("text") if isinstance(e, dict) else e):
        print(n)
PY
)
for n in $refs; do
  if ! grep -qx "$n" <<<"$texts"; then
    echo "string reference $n has no text in data/talk/dialog.json"
    missing=1
  fi
done
[ "$missing" -eq 0 ] || exit 1
echo "$(wc -w <<<"$refs") string references have their texts"
