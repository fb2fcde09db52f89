#!/bin/sh
# The desktop program and its browser build under node print the same bytes.
# usage: same_output.sh <desktop executable> <node> <browser build .js>
set -eu
desktop="$1"
node="$2"
web="$3"
if [ ! -f "$web" ]; then
    echo "same_output: $web is missing; run 'make web'" >&2
    exit 1
fi
expected=$("$desktop")
# Node's own fetch cannot load a wasm file by path; the loader falls back to reading it.
actual=$("$node" --no-experimental-fetch "$web")
if [ -z "$expected" ] || [ "$expected" != "$actual" ]; then
    echo "desktop:"; echo "$expected"; echo "browser build:"; echo "$actual"
    exit 1
fi
echo "same output: $(printf '%s\n' "$expected" | wc -l) lines"
