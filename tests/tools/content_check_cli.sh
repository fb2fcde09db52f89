#!/bin/sh
# The content-check executable as CI runs it: the shipped content passes with status 0; a copy with
# faults in two files prints one line for each, naming file and field (or line), and exits 1; bad
# usage exits 2.
# usage: content_check_cli.sh <content-check> <content folder> <scratch folder>
set -eu
tool="$1"
content="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
"$tool" "$content" >"$work/shipped.txt"
test ! -s "$work/shipped.txt"

cp -r "$content" "$work/content"
sed -i 's/"deadZone": 0.1/"deadZone": 2/' "$work/content/settings/game.json"
printf 'Blaze;' >>"$work/content/nicknames.txt"
status=0
"$tool" "$work/content" >"$work/faults.txt" 2>"$work/summary.txt" || status=$?
test "$status" -eq 1
grep -q "^settings/game.json: field 'characters.joystick.deadZone': 2 is outside 0..0.9" "$work/faults.txt"
grep -q '^nicknames.txt: line 2, name 75 "Blaze": appears more than once' "$work/faults.txt"
test "$(wc -l <"$work/faults.txt")" -eq 2
grep -q '2 problem(s)' "$work/summary.txt"

status=0
"$tool" one two 2>/dev/null || status=$?
test "$status" -eq 2
