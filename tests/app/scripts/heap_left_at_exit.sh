#!/bin/bash
# What a run leaves allocated at its very end does not grow with the run: the bot plays level 1, then levels
# 1 to 12 (the shop, the reward video and the popups between levels on the way), each run a process of its
# own; the game's heap counter writes the bytes still allocated when each process ends. Each run starts from
# a save of its own: one left by other runs (a later level, more gold, other outfits) leaves other things in
# memory at the end, whatever the run's length.
set -u
exe=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for last in 1 12; do
    mkdir "$out/save-$last"
    if ! LURKABOUT_HEAP_AT_EXIT="$out/$last" "$exe" --headless --autoplay --levels "1-$last" --blind-seekers \
        --data-dir "$out/save-$last" --log-level warning; then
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
