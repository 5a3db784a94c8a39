#!/usr/bin/env bash
# The bot, given levels to play and no data folder, leaves the player's own progress exactly as it was and
# removes the temporary folder it played in.
# Usage: autoplay_keeps_off_player_data.sh GAME
set -u
game="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/xdg/lurkabout"
player='{"ints":{"rateUs":1},"strings":{"SuperFetch":"{\"ic_Gold\":\"1.5K\",\"m_Level\":9,\"m_SelectedCharacter\":1,\"m_CharacterData\":[{\"m_Cid\":1,\"m_Name\":\"Blue\",\"m_RunSpeed\":5,\"m_AdsNumber\":0}]}"}}'
printf '%s\n' "$player" > "$home/xdg/lurkabout/settings.json"
cp "$home/xdg/lurkabout/settings.json" "$home/before.json"
out=$(env -u LURKABOUT_DATA_DIR HOME="$home" XDG_DATA_HOME="$home/xdg" \
  "$game" --headless --autoplay --levels 2-2 --blind-seekers --seconds 30 2>&1)
if ! cmp -s "$home/before.json" "$home/xdg/lurkabout/settings.json"; then
  echo "the player's settings changed:"; cat "$home/xdg/lurkabout/settings.json"; exit 1
fi
if [ "$(ls "$home/xdg/lurkabout")" != "settings.json" ]; then
  echo "files beside the player's settings:"; ls -la "$home/xdg/lurkabout"; exit 1
fi
tmp=$(printf '%s\n' "$out" | sed -n 's/^Autoplay: playing in the temporary data folder \([^ ]*\) .*/\1/p')
if [ -z "$tmp" ]; then
  echo "no temporary folder was named:"; printf '%s\n' "$out" | tail -n 5; exit 1
fi
if [ -e "$tmp" ]; then
  echo "the temporary folder $tmp is still there"; exit 1
fi
echo "player's settings untouched; played in $tmp, now removed"
