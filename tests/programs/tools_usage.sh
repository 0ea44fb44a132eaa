#!/usr/bin/env bash
# Every tool prints its usage for --help (status 0, on its output) and for a
# bad argument (a failing status, on its error output), before it opens a
# window, reads a data folder or takes the argument for a file name.
set -euo pipefail
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for tool in areademo viddemo sounddemo uidemo qvbuild qvscriptc qvarea qvres; do
  [ -x "$build/$tool" ] || { echo "no $tool in $build"; failed=1; continue; }
  if ! (cd "$work" && "$build/$tool" --help >out.txt 2>err.txt); then
    echo "$tool --help failed"; cat "$work/err.txt"; failed=1
  elif ! grep -q "^usage: $tool" "$work/out.txt"; then
    echo "$tool --help printed no usage"; cat "$work/out.txt"; failed=1
  fi
  rc=0
  (cd "$work" && "$build/$tool" --no-such-switch >out.txt 2>err.txt) || rc=$?
  if [ "$rc" -eq 0 ]; then
    echo "$tool took a bad argument"; failed=1
  elif ! grep -q "^usage: $tool" "$work/err.txt"; then
    echo "$tool gave no usage for a bad argument"; cat "$work/err.txt"; failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1
echo "usage ok"
