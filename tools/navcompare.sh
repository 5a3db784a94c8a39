#!/usr/bin/env bash
# Compares the two navigation backends on every level: the desktop's (the system's Recast/Detour) and the
# browser's (the npm package @recast-navigation/wasm, pinned in tools/web/package.json, driven through
# engine/nav/web). The game writes what each level bakes; the same program (tools/navcompare) bakes it
# natively and, built with em++, under node; the script prints per level the polygon counts, how far the
# paths' lengths and every position found (mesh points, path corners, ray hits, crowd agents and the game's
# NavMeshAgents walking for 10 and 20 s) differ. Exits 1 when a bake differs or a point found by a query is
# off by more than 0.05 units; walking agents are only reported, since one step apart they walk on apart.
# Usage: bash tools/navcompare.sh [--verbose]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=build/navcompare
mkdir -p "$out/in" "$out/include"

need=()
command -v em++ >/dev/null 2>&1 || need+=(emscripten)
command -v node >/dev/null 2>&1 || need+=(nodejs)
command -v npm >/dev/null 2>&1 || need+=(npm)
bash tools/setup.sh "${need[@]}" >/dev/null

echo "navcompare: desktop build"
# The release build as it is configured (the test command has built it already; a compiler launcher chosen
# there is kept).
cmake --preset release >/dev/null
jobs=$(bash tools/jobs.sh)
cmake --build --preset release --target navcompare navinput_export -j "${jobs}" >/dev/null
build/release/tools/navcompare/navinput_export assets "$out/in"

echo "navcompare: @recast-navigation/wasm from npm (tools/web/package-lock.json)"
npmdir=build/web-npm
mkdir -p "$npmdir"
cp tools/web/package.json tools/web/package-lock.json "$npmdir/"
(cd "$npmdir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
recast="$root/$npmdir/node_modules/@recast-navigation/wasm/dist/recast-navigation.wasm-compat.js"

echo "navcompare: browser build (em++)"
# The header-only libraries the engine takes from /usr/include, as links (never the whole folder).
ln -sfn /usr/include/glm "$out/include/glm"
ln -sfn /usr/include/nlohmann "$out/include/nlohmann"
# Debian's emscripten finds its optimizer's JavaScript packages (acorn) only through NODE_PATH.
# The browser's C++ library keeps coroutines under std::experimental: a stand-in <coroutine>, on this
# build's include path only, names them where the runtime looks.
mkdir -p "$out/coroutine"
printf '%s\n' '#pragma once' '#include <experimental/coroutine>' 'namespace std {' \
  'using std::experimental::coroutine_handle;' 'using std::experimental::coroutine_traits;' \
  'using std::experimental::noop_coroutine;' 'using std::experimental::suspend_always;' \
  'using std::experimental::suspend_never;' '}' > "$out/coroutine/coroutine"
NODE_PATH=/usr/share/nodejs em++ -std=c++20 -O2 -DGLM_FORCE_XYZW_ONLY -I. -I"$out/include" -I"$out/coroutine" \
  -Wno-deprecated-volatile -include algorithm \
  tools/navcompare/NavCompare.cpp engine/nav/*.cpp engine/nav/web/*.cpp engine/runtime/*.cpp \
  --js-library engine/nav/web/NavRecast.js --pre-js engine/nav/web/NavRecastLoader.js \
  -sALLOW_MEMORY_GROWTH=1 -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1 \
  -o "$out/navcompare.js"

files=()
for i in $(seq 1 50); do files+=("$out/in/Map$i.navin"); done
build/release/tools/navcompare/navcompare "${files[@]}" > "$out/desktop.txt"
# Node 20 must not hand emscripten 3.1.6's output its own fetch.
LURK_RECAST_MODULE="$recast" node --no-experimental-fetch "$out/navcompare.js" "${files[@]}" > "$out/browser.txt"

python3 - "$out/desktop.txt" "$out/browser.txt" "${1:-}" <<'EOF'
import re, sys

def read(path):
    maps, cur = [], None
    for line in open(path):
        w = line.split()
        if w[0] == 'bake':
            cur = {'name': re.sub(r'.*/|\.navin', '', w[1]), 'bake': w[2:], 'pos': [], 'paths': [], 'lines': []}
            maps.append(cur)
        cur['lines'].append(line.rstrip())
        nums = [float(x) for x in w if re.fullmatch(r'-?[0-9.]+(e[-+]?[0-9]+)?', x)]
        if w[0] in ('sample', 'corner', 'ray', 'agent') and 'none' not in w:
            cur['pos'].append((w[0], nums[-6:-3] if w[0] == 'agent' else nums[-3:]))
        if w[0] == 'seeker':
            cur['pos'].append(('agent', nums[2:5]))
        if w[0] == 'wall':
            cur['pos'].append((w[0], nums[-2:]))
        if w[0] == 'path':
            cur['paths'].append((int(w[3]), nums[-1]))
    return maps

a, b = read(sys.argv[1]), read(sys.argv[2])
verbose = sys.argv[3] == '--verbose'
assert len(a) == len(b) == 50, (len(a), len(b))
print(f"{'map':7} {'polys':>11} {'verts':>11} {'paths':>5} {'max path diff':>14} {'max pos diff':>13} "
      f"{'agents diff':>12} {'lines differing':>15}")
worst_pos = worst_path = worst_agents = 0.0
same_agents = 0
bad = []
same_lines = total_lines = 0
for ma, mb in zip(a, b):
    bake_a, bake_b = ma['bake'], mb['bake']
    polys = f"{bake_a[6]}/{bake_b[6]}"
    verts = f"{bake_a[8]}/{bake_b[8]}"
    if bake_a != bake_b or len(ma['pos']) != len(mb['pos']) or len(ma['paths']) != len(mb['paths']):
        bad.append(ma['name'])
    pos = max((max(abs(x - y) for x, y in zip(pa[1], pb[1])) for pa, pb in zip(ma['pos'], mb['pos'])
               if pa[0] != 'agent'), default=0.0)
    agents = max((max(abs(x - y) for x, y in zip(pa[1], pb[1])) for pa, pb in zip(ma['pos'], mb['pos'])
                  if pa[0] == 'agent'), default=0.0)
    path = max((abs(pa[1] - pb[1]) for pa, pb in zip(ma['paths'], mb['paths'])), default=0.0)
    differing = sum(1 for x, y in zip(ma['lines'], mb['lines']) if x != y)
    same_lines += sum(1 for x, y in zip(ma['lines'], mb['lines']) if x == y)
    total_lines += len(ma['lines'])
    worst_pos = max(worst_pos, pos)
    worst_agents = max(worst_agents, agents)
    same_agents += agents == 0
    worst_path = max(worst_path, path)
    print(f"{ma['name']:7} {polys:>11} {verts:>11} {len(ma['paths']):5} {path:14.3g} {pos:13.3g} {agents:12.3g} "
          f"{differing:15d}")
    if verbose:
        for x, y in zip(ma['lines'], mb['lines']):
            if x != y:
                print(f"    desktop: {x}\n    browser: {y}")
print(f"navcompare: {same_lines} of {total_lines} figures identical; largest difference of a point found "
      f"{worst_pos:.3g} units, of a path's length {worst_path:.3g} units; agents walked alike on {same_agents} "
      f"of {len(a)} levels (largest difference {worst_agents:.3g} units)")
if bad:
    print("navcompare: bakes differ on " + " ".join(bad))
    sys.exit(1)
if worst_pos > 0.05:
    print("navcompare: points found differ by more than 0.05 units")
    sys.exit(1)
EOF
