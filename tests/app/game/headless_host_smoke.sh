#!/bin/sh
# The headless executable as a soak script drives it: the menu comes up, tap to play starts the match
# and the bot plays; every command answers exactly one line, and end of input exits 0.
# usage: headless_host_smoke.sh <tumbletiles-headless> <scratch folder>
set -eu
host="$1"
data="$2"
rm -rf "$data"
mkdir -p "$data"
out="$data/answers.txt"
printf '%s\n' '{"cmd":"wait","seconds":2}' '{"cmd":"state"}' '{"cmd":"press","button":"TapToPlayButton"}' \
    '{"cmd":"autoplay","on":true}' '{"cmd":"wait","seconds":3}' '{"cmd":"state"}' '{"cmd":"fly"}' |
    "$host" --data-dir "$data" --seed 7 >"$out"
test "$(wc -l <"$out")" -eq 7
grep -q '"page":"UIMainMenu"' "$out"
grep -q '"gameplayActive":true' "$out"
grep -q '"error":"unknown command' "$out"
test -s "$data/prefs.json"
