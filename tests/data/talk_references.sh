#!/usr/bin/env bash
# Every string reference the code can show has its text in the sample talk
# file. The references are found in the sources themselves: followed back
# from the string table's fetches through the arguments, members, fields,
# constants, tables, locals and results that hand them on
# (talk_references.py), and in the forms the code writes them where a
# reference reaches the screen by another road: a number handed to FetchText
# or FetchString, a constant or define whose name holds STRREF, a number
# given to a variable named for a reason or a string reference, an error
# text or its button's text set on a screen, the captions of the connection
# controls, the tooltips the controls set themselves and those of the action
# bar's faces. A new form of writing a reference belongs in the scan or in
# the patterns below.
set -euo pipefail
src="$1"
talk="$src/data/talk/dialog.json"
[ -f "$talk" ] || { echo "no talk file at $talk"; exit 1; }

# The references the fetches are handed, each with the road it came by.
followed=$(python3 "$(dirname "$0")/talk_references.py" "$src" --why)
[ -n "$followed" ] || { echo "the fetches were handed no reference: the scan is stale"; exit 1; }

patterns=$(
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
# References from 3000000 up are the string table override's own texts
# (a character's biography, a map note), never the talk file's.
refs=$( { cut -d' ' -f1 <<<"$followed"; echo "$patterns"; } | awk '$1 < 3000000' | sort -un)

# Known references of each road keep the scan itself honest: the session
# notices and the action bar's Attack tooltip (the patterns), a table's
# field (the permission tooltips), an argument (the party screen's
# progress text), a member (the session start's status), an array (the
# dual-class help) and a pop-up's help.
for known in 10236:"the session notices" 4666:"the action bar's Attack tooltip" \
  17565:"the permission tooltips" 9887:"the party screen's progress text" 16617:"the session start's status" \
  10938:"the dual-class help" 11323:"the session options help"; do
  grep -qx "${known%%:*}" <<<"$refs" || { echo "the scan missed ${known#*:} (${known%%:*}): it is stale"; exit 1; }
done

# An entry is a text, or an object whose "text" is one (it may then span
# lines, with its sound). A number given twice keeps only its last text, so
# what the first was written for shows another's words: none is.
texts=$(python3 - "$talk" <<'PY'
import collections, json, sys
def unique(pairs):
    twice = [k for k, n in collections.Counter(k for k, _ in pairs).items() if n > 1]
    if twice:
        sys.exit("data/talk/dialog.json gives these numbers twice: " + " ".join(sorted(twice)))
    return dict(pairs)
for n, e in json.load(open(sys.argv[1]), object_pairs_hook=unique)["entries"].items():
    if (e.get("text") if isinstance(e, dict) else e):
        print(n)
PY
)
missing=0
for n in $refs; do
  if ! grep -qx "$n" <<<"$texts"; then
    road=$(awk -v n="$n" '$1 == n { $1 = ""; print substr($0, 2); exit }' <<<"$followed")
    echo "string reference $n${road:+ ($road)} has no text in data/talk/dialog.json"
    missing=1
  fi
done
[ "$missing" -eq 0 ] || exit 1
echo "$(wc -w <<<"$refs") string references have their texts"
