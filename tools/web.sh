#!/usr/bin/env bash
# Builds the browser version of the game into build/web/: index.html, lurkabout.js, lurkabout.wasm,
# lurkabout.data (the packed assets) and sw.js (the service worker that keeps them for offline play), with
# Debian's emscripten. Safe to run again: packages already there
# are not installed again, libraries already built for their version are not rebuilt, and the game is
# rebuilt only where its sources changed.
#
#   bash tools/web.sh        # then serve build/web, e.g. python3 -m http.server --bind 127.0.0.1 8000
#
# LURKABOUT_JOBS sets the parallel build jobs (default: one per core; see tools/jobs.sh).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "${root}"
jobs=$(bash tools/jobs.sh)
out="${root}/build/web"
die() { echo "web: $*" >&2; exit 1; }
now() { date +%s; }
t_start=$(now)

# Packages: the desktop's (their -dev packages pin the library versions built here, and nlohmann-json, GLM
# and stb are used as they are), emscripten (compiler, WebAssembly linker and JavaScript runtime support),
# and dpkg-dev, whose dpkg-source unpacks what apt-get source fetches.
web_packages=(emscripten dpkg-dev)
if [ -f tools/web/package-lock.json ] && ! command -v npm >/dev/null; then
  web_packages+=(npm)  # installs the pinned npm packages of the page
fi
bash tools/setup.sh "${web_packages[@]}" || die "installing the packages failed"

# The C libraries, from Debian's sources of the desktop's versions, cached under build/web-deps.
bash tools/web/deps.sh || die "building the libraries failed"
t_deps=$(now)

# npm packages the page loads beside the game, pinned by the lock file, installed under build/ (never in
# the source tree) and only when the lock file changed.
if [ -f tools/web/package-lock.json ]; then
  npm_dir="${root}/build/web-npm"
  mkdir -p "${npm_dir}"
  if ! cmp -s tools/web/package-lock.json "${npm_dir}/package-lock.json" || [ ! -d "${npm_dir}/node_modules" ]; then
    cp tools/web/package.json tools/web/package-lock.json "${npm_dir}/"
    echo "web: npm ci (tools/web/package-lock.json) into ${npm_dir}"
    npm ci --prefix "${npm_dir}" --no-audit --no-fund >"${npm_dir}/npm.log" 2>&1 ||
      { tail -n 20 "${npm_dir}/npm.log" >&2; die "npm ci failed"; }
  fi
fi

# The game.
export NODE_PATH=/usr/share/nodejs
cmake --preset web >build/web-configure.log 2>&1 || { tail -n 30 build/web-configure.log >&2; die "configuring the web build failed"; }
t_conf=$(now)
cmake --build --preset web -j "${jobs}" || die "building the game for the browser failed"
t_game=$(now)

# The page: the shell when there is one, else a bare page that runs the game on a canvas.
if [ -f tools/web/shell.html ]; then
  cp tools/web/shell.html "${out}/index.html"
else
  cat >"${out}/index.html" <<'EOF'
<!doctype html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width,initial-scale=1">
<title>Lurkabout</title><style>html,body{margin:0;height:100%;background:#000}canvas{width:100%;height:100%;display:block}</style>
</head><body><canvas id="canvas" oncontextmenu="event.preventDefault()"></canvas>
<script>var Module = { canvas: document.getElementById('canvas'), preRun: [] };</script>
<script src="lurkabout.js"></script></body></html>
EOF
fi
# Installable: the web app manifest and the icons it names, drawn by the game's own picture code with the
# desktop's build of tools/webicons (the release preset; built here when missing).
cp tools/web/manifest.webmanifest "${out}/"
{ cmake --preset release && cmake --build --preset release --target webicons -j "${jobs}"; } >build/webicons.log 2>&1 ||
  { tail -n 20 build/webicons.log >&2; die "building the icon tool failed"; }
build/release/tools/webicons/webicons "${out}" >>build/webicons.log 2>&1 || die "drawing the page's icons failed"

# The navigation library's WebAssembly build, which the game's script loads from beside the page.
recast_dist="${root}/build/web-npm/node_modules/@recast-navigation/wasm/dist"
if [ -d "${recast_dist}" ]; then
  cp "${recast_dist}/recast-navigation.wasm.js" "${recast_dist}/recast-navigation.wasm.wasm" "${out}/" ||
    die "the navigation package lacks its WebAssembly build in ${recast_dist}"
fi

# The service worker, stamped with the build's version and the digest of every file above: written last.
version=$(python3 tools/web/stamp.py "${out}") || die "stamping the service worker failed"
echo "web: version ${version}"

echo "web: built ${out} (libraries $(( t_deps - t_start )) s, configure $(( t_conf - t_deps )) s, game $(( t_game - t_conf )) s)"
for f in "${out}"/*; do
  printf 'web:   %-32s %9d bytes, %9d gzip -9\n' "$(basename "${f}")" "$(stat -c %s "${f}")" "$(gzip -9c "${f}" | wc -c)"
done
