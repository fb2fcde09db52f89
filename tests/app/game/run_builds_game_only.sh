#!/bin/sh
# `make run` must build the game's executables and what they link, and nothing of the tests or
# benchmarks: a newcomer's first run waits for exactly that. Reads the targets from the Makefile's
# own build step and lists every command ninja would run for them.
# usage: run_builds_game_only.sh SOURCE_DIR BUILD_DIR
set -eu
src=$1
build=$2
targets=$(make -s -n -C "$src" build-game JOBS=1 | sed -n 's/.*--target //p' | tail -n 1)
if [ -z "$targets" ]; then
    echo "make build-game names no --target: it would build everything" >&2
    exit 1
fi
commands=$(ninja -C "$build" -t commands $targets)
count=$(printf '%s\n' "$commands" | grep -c . || true)
if printf '%s\n' "$commands" | grep -E '(/tests/|/bench/|gtest|gmock|benchmark)'; then
    echo "the build step of 'make run' ($targets) builds the lines above, which belong to tests or benchmarks" >&2
    exit 1
fi
echo "make run builds $targets: $count commands, none of a test or a benchmark"
