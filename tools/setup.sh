#!/usr/bin/env bash
# Installs the Debian packages Lurkabout needs to build, test and play, and any further packages named as
# arguments (tools/web.sh names the browser build's). Safe to run again: apt-get skips what is already
# there, and nothing is touched when every package is already installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libgles2
  libbullet-dev librecast-dev
  libglm-dev nlohmann-json3-dev libstb-dev
  xvfb xauth tiled
  python3
  # Asset tools: the sound clips' Ogg encoder (and decoder, for their test); the fonts' source and their cutter.
  vorbis-tools fonts-dejavu-core python3-fonttools
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "setup: need root (or sudo) to install: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp -t lurkabout-setup.XXXXXX)
if ! $SUDO apt-get update -qq; then
  echo "setup: apt-get update failed; cannot install ${missing[*]}" >&2
  exit 1
fi
if ! $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >"${log}" 2>&1; then
  echo "setup: apt-get install failed for: ${missing[*]} (see ${log})" >&2
  tail -n 20 "${log}" >&2 || true
  exit 1
fi
echo "setup: done"
