#!/bin/sh
# The window build started without any display: one line on standard error that names the window
# build under a virtual X server with the automation port (a window nobody sees is no use without
# it) and the headless host, and a failing exit status.
# usage: no_display_advice.sh <tumbletiles> <scratch folder>
set -u
game="$1"
data="$2"
rm -rf "$data"
mkdir -p "$data"
env -u DISPLAY -u WAYLAND_DISPLAY "$game" --data-dir "$data" 2>"$data/err.txt" >/dev/null
status=$?
test "$status" -ne 0 || { echo "exit status 0 without a display"; exit 1; }
test "$(wc -l <"$data/err.txt")" -eq 1 || { cat "$data/err.txt"; exit 1; }
grep -q "xvfb-run -a [^ ]*tumbletiles --automation" "$data/err.txt" || { cat "$data/err.txt"; exit 1; }
grep -q "tumbletiles-headless" "$data/err.txt" || { cat "$data/err.txt"; exit 1; }
