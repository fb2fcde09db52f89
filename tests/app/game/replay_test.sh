#!/bin/sh
# Replays through the headless host: a recorded match verifies; one altered input is found at its
# frame; a header from another version or other content, a header field of the wrong type, and a
# malformed line, are refused with a message naming the field or the line.
# usage: replay_test.sh HEADLESS_HOST WORK_DIR
set -eu
host=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
fail() {
    echo "replay_test: $*" >&2
    exit 1
}
printf '%s\n' '{"cmd":"wait","seconds":2}' '{"cmd":"press","button":"SetGDPRStateButton","state":false}' '{"cmd":"wait","seconds":1}' '{"cmd":"press","button":"TapToPlayButton"}' \
    '{"cmd":"stick","x":0.6,"y":0.8}' '{"cmd":"wait","seconds":1.5}' '{"cmd":"stick","x":0,"y":0}' \
    '{"cmd":"autoplay","on":true}' '{"cmd":"wait","seconds":8}' '{"cmd":"quit"}' |
    "$host" --seed 5 --data-dir "$work/data" --record "$work/good.jsonl" >/dev/null 2>&1
"$host" --replay "$work/good.jsonl" --verify 2>"$work/good.log" || fail "the recorded run does not verify: $(tail -n 1 "$work/good.log")"
grep -q "digests match" "$work/good.log" || fail "no digest was checked"

# The first stick hold pushed the other way: the run must part from the recording at a digest.
sed '0,/"x":0.6,"y":0.8/s//"x":-0.6,"y":-0.8/' "$work/good.jsonl" >"$work/altered.jsonl"
if "$host" --replay "$work/altered.jsonl" --verify 2>"$work/altered.log"; then fail "an altered input went unnoticed"; fi
grep -q "frame [0-9]*: player differ" "$work/altered.log" || fail "the divergence does not name frame and part: $(tail -n 1 "$work/altered.log")"

check_refused() {  # file, expected text
    status=0
    "$host" --replay "$1" --verify 2>"$1.log" || status=$?
    [ "$status" -eq 2 ] || fail "$1 was not refused (status $status)"
    grep -q "$2" "$1.log" || fail "$1: the message does not say '$2': $(cat "$1.log")"
}
sed '1s/"game":"[^"]*"/"game":"99.0"/' "$work/good.jsonl" >"$work/version.jsonl"
check_refused "$work/version.jsonl" "field 'game'"
sed '1s/"content":"[^"]*"/"content":"0000000000000000"/' "$work/good.jsonl" >"$work/content.jsonl"
check_refused "$work/content.jsonl" "field 'content'"
sed '1s/"format":1/"format":7/' "$work/good.jsonl" >"$work/format.jsonl"
check_refused "$work/format.jsonl" "field 'format'"
sed '5s/.*/{"f":oops/' "$work/good.jsonl" >"$work/malformed.jsonl"
check_refused "$work/malformed.jsonl" "line 5"
# Header fields of the wrong type are refused like wrong values, not thrown.
sed '1s/"replay":"tumbletiles"/"replay":5/' "$work/good.jsonl" >"$work/replay-number.jsonl"
check_refused "$work/replay-number.jsonl" "field 'replay'"
sed '1s/"game":"[^"]*"/"game":[1]/' "$work/good.jsonl" >"$work/game-array.jsonl"
check_refused "$work/game-array.jsonl" "field 'game'"
sed '1s/"content":"[^"]*"/"content":null/' "$work/good.jsonl" >"$work/content-null.jsonl"
check_refused "$work/content-null.jsonl" "field 'content'"
echo "replay_test: verified, divergence found, seven refusals"
