#!/bin/bash
# What a run leaves allocated at its very end does not grow with the run: the bot plays level 1, then levels
# 1 to 12 (the shop, the reward video and the popups between levels on the way), each run a process of its
# own; the game's heap counter writes the bytes still allocated when each process ends.
set -u
exe=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for last in 1 12; do
    if ! LURKABOUT_HEAP_AT_EXIT="$out/$last" "$exe" --headless --autoplay --levels "1-$last" --blind-seekers \
        --log-level warning; then
        echo "FAIL: the bot's run over levels 1-$last did not end well"
        exit 1
    fi
done
one=$(cat "$out/1" 2>/dev/null)
twelve=$(cat "$out/12" 2>/dev/null)
echo "heap left at exit: $one bytes after level 1, $twelve bytes after levels 1 to 12"
if [ -z "$one" ] || [ "$one" != "$twelve" ]; then
    echo "FAIL: a longer run leaves more allocated at its end"
    exit 1
fi
