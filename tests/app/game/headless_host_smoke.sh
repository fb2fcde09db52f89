#!/bin/sh
# The headless executable as a soak script drives it: the menu comes up, tap to play starts the match
# and the bot plays; every command answers exactly one line, and end of input exits 0. The first start
# asks for consent: the privacy link goes to the --open-url-log file, and the choice lets play begin.
# usage: headless_host_smoke.sh <tumbletiles-headless> <scratch folder>
set -eu
host="$1"
data="$2"
rm -rf "$data"
mkdir -p "$data"
out="$data/answers.txt"
printf '%s\n' '{"cmd":"wait","seconds":2}' '{"cmd":"state"}' '{"cmd":"press","button":"TapToPlayButton"}' \
    '{"cmd":"press","button":"OpenPrivacyLinkButton"}' '{"cmd":"press","button":"SetGDPRStateButton","state":true}' \
    '{"cmd":"press","button":"TapToPlayButton"}' \
    '{"cmd":"autoplay","on":true}' '{"cmd":"wait","seconds":3}' '{"cmd":"state"}' '{"cmd":"fly"}' |
    "$host" --data-dir "$data" --seed 7 --open-url-log "$data/urls.txt" >"$out"
test "$(wc -l <"$out")" -eq 10
grep -q '"error":"TapToPlayButton: refused, the modal panel GDPRPanel' "$out"
grep -q '^https://.*privacy' "$data/urls.txt"
grep -q '"page":"UIMainMenu"' "$out"
grep -q '"gameplayActive":true' "$out"
grep -q '"error":"unknown command' "$out"
test -s "$data/prefs.json"
