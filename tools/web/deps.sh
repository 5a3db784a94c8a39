#!/usr/bin/env bash
# Builds the C libraries the browser build links, from Debian's own source packages of exactly the versions
# the desktop build uses (read from the installed -dev packages), with Debian's emscripten, into a prefix
# under build/. Each library is built once per version: a stamp in the prefix says what was built, and a
# library whose stamp matches is skipped. Nothing under /etc is touched: the source lines are derived from
# the system's own package sources into a list of our own, and apt keeps its source indices under build/.
#
#   bash tools/web/deps.sh            # builds what is missing into build/web-deps/prefix
#
# LURKABOUT_JOBS sets the parallel build jobs (default: one per core; see tools/jobs.sh).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
deps="${root}/build/web-deps"
prefix="${deps}/prefix"
src="${deps}/src"
work="${deps}/build"
logs="${deps}/logs"
apt_dir="${deps}/apt"
jobs=$(bash "${root}/tools/jobs.sh")
# Raised whenever a recipe below changes, so an old prefix is rebuilt rather than trusted.
recipe=1

# Node does not search Debian's node modules by itself; emcc's JavaScript passes need acorn from there.
export NODE_PATH=/usr/share/nodejs

die() { echo "web-deps: $*" >&2; exit 1; }
say() { echo "web-deps: $*"; }
now() { date +%s; }

command -v emcmake >/dev/null || die "emscripten is not installed (tools/web.sh installs Debian's emscripten package)"
command -v dpkg-source >/dev/null || die "dpkg-source is missing (Debian package dpkg-dev), apt-get source needs it"
emver=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')
[ -n "${emver}" ] || die "cannot read emscripten's version from 'emcc --version'"

mkdir -p "${prefix}" "${src}" "${work}" "${logs}"

# name | source package | -dev package whose installed version pins it
LIBS=(
  "sdl2|libsdl2|libsdl2-dev"
  "freetype|freetype|libfreetype-dev"
  "bullet|bullet|libbullet-dev"
  "sdl2-ttf|libsdl2-ttf|libsdl2-ttf-dev"
  "sdl2-mixer|libsdl2-mixer|libsdl2-mixer-dev"
)

declare -A SRCPKG VERSION DIR
for entry in "${LIBS[@]}"; do
  IFS='|' read -r name pkg dev <<<"${entry}"
  ver=$(dpkg-query -W -f='${source:Version}' "${dev}" 2>/dev/null || true)
  [ -n "${ver}" ] || die "${dev} is not installed, so the desktop's ${pkg} version is unknown (run tools/setup.sh)"
  srcname=$(dpkg-query -W -f='${source:Package}' "${dev}")
  [ "${srcname}" = "${pkg}" ] || die "${dev} comes from source package ${srcname}, expected ${pkg}"
  SRCPKG[$name]=${pkg}
  VERSION[$name]=${ver}
  upstream=${ver#*:}
  DIR[$name]="${src}/${pkg}-${upstream%-*}"
done

stamp_of() { echo "${SRCPKG[$1]}=${VERSION[$1]} emscripten=${emver} recipe=${recipe}"; }
built() { [ -f "${prefix}/stamps/$1" ] && [ "$(cat "${prefix}/stamps/$1")" = "$(stamp_of "$1")" ]; }

todo=()
for entry in "${LIBS[@]}"; do
  name=${entry%%|*}
  if built "${name}"; then say "${name}: $(stamp_of "${name}") already built"; else todo+=("${name}"); fi
done
# A library built over a rebuilt one is rebuilt too.
if [[ " ${todo[*]} " == *" sdl2 "* || " ${todo[*]} " == *" freetype "* ]]; then
  for name in sdl2-ttf sdl2-mixer; do [[ " ${todo[*]} " == *" ${name} "* ]] || todo+=("${name}"); done
fi
if [ ${#todo[@]} -eq 0 ]; then
  say "all libraries built in ${prefix}"
  exit 0
fi

# --- Sources -------------------------------------------------------------------------------------------
# deb-src twins of the system's own enabled deb sources, one-line lists and deb822 files alike.
derive_sources() {
  local parts="${apt_dir}/sources.list.d"
  rm -rf "${parts}"
  mkdir -p "${parts}" "${apt_dir}/lists/partial" "${apt_dir}/cache/archives/partial"
  : >"${apt_dir}/sources.list"
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "${f}" ] || continue
    sed -n -E 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "${f}" >>"${apt_dir}/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "${f}" ] || continue
    # A stanza that offers binary packages gets the same stanza for sources.
    sed -E 's/^Types:.*\<deb\>.*$/Types: deb-src/' "${f}" >"${parts}/$(basename "${f}")"
  done
  grep -q . "${apt_dir}/sources.list" || ls "${parts}"/*.sources >/dev/null 2>&1 ||
    die "no deb sources found under /etc/apt to derive source lines from"
}
APT=(apt-get -q -o "Dir::Etc::SourceList=${apt_dir}/sources.list" -o "Dir::Etc::SourceParts=${apt_dir}/sources.list.d"
     -o "Dir::State::Lists=${apt_dir}/lists" -o "Dir::Cache=${apt_dir}/cache" -o "APT::Sandbox::User=root")

t0=$(now)
need_fetch=()
for name in "${todo[@]}"; do
  [ -d "${DIR[$name]}" ] || need_fetch+=("${SRCPKG[$name]}=${VERSION[$name]}")
done
if [ ${#need_fetch[@]} -gt 0 ]; then
  derive_sources
  say "fetching the source indices of the system's sources (apt lists under ${apt_dir})"
  "${APT[@]}" update >"${logs}/apt-update.log" 2>&1 ||
    { tail -n 20 "${logs}/apt-update.log" >&2; die "apt-get update of the derived source lines failed"; }
  say "apt-get source ${need_fetch[*]}"
  (cd "${src}" && "${APT[@]}" source "${need_fetch[@]}") >"${logs}/apt-source.log" 2>&1 ||
    { tail -n 20 "${logs}/apt-source.log" >&2
      die "apt-get source failed for ${need_fetch[*]} (are those versions still on the mirror?)"; }
  for name in "${todo[@]}"; do
    [ -d "${DIR[$name]}" ] || die "apt-get source did not unpack ${DIR[$name]}"
  done
fi
say "sources ready in $(( $(now) - t0 )) s"

# --- Builds --------------------------------------------------------------------------------------------
# Each library: emcmake cmake (Ninja, static, release) + build + install into the prefix, logged apart.
cmake_lib() {
  local name=$1; shift
  local dir="${work}/${name}" log="${logs}/${name}.log" t=$(now)
  rm -rf "${dir}"
  {
    emcmake cmake -S "${DIR[$name]}" -B "${dir}" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="${prefix}" -DCMAKE_FIND_ROOT_PATH="${prefix}" -DBUILD_SHARED_LIBS=OFF "$@" &&
      local tc=$(now) &&
      cmake --build "${dir}" -j "${jobs}" &&
      cmake --install "${dir}" &&
      echo "configure $(( tc - t )) s, build+install $(( $(now) - tc )) s"
  } >"${log}" 2>&1 || { tail -n 25 "${log}" >&2; die "${name} (${SRCPKG[$name]} ${VERSION[$name]}) failed to build, see ${log}"; }
  mkdir -p "${prefix}/stamps"
  stamp_of "${name}" >"${prefix}/stamps/${name}"
  say "${name} ${VERSION[$name]}: $(tail -n 1 "${log}")"
}

want() { [[ " ${todo[*]} " == *" $1 "* ]]; }

build_sdl2() {
  # The configure checks each run a compile and link through emcc (about a second apiece); the answers
  # this emscripten gives are kept beside this script and passed in as cache entries, so only checks it
  # does not know about still run.
  local seed=()
  local seedfile="${root}/tools/web/deps-sdl2-${emver}.cmake"
  [ -f "${seedfile}" ] && seed=(-C "${seedfile}")
  cmake_lib sdl2 "${seed[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}
build_freetype() {
  cmake_lib freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
}
build_bullet() {
  cmake_lib bullet -DBUILD_BULLET3=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DUSE_GLUT=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF
}
build_sdl2_ttf() {
  cmake_lib sdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
    -DSDL2_DIR="${prefix}/lib/cmake/SDL2" -Dfreetype_DIR="${prefix}/lib/cmake/freetype"
}
build_sdl2_mixer() {
  # The game's music is Ogg Vorbis, its effects WAV: the mixer's own built-in stb_vorbis decoder (part of
  # its source package) and WAV, every other codec off.
  cmake_lib sdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2_DIR="${prefix}/lib/cmake/SDL2"
}

say "building ${todo[*]} with ${jobs} jobs (logs in ${logs})"
t0=$(now)
# SDL2's configure is long and runs on one core: the libraries that do not need SDL2 build meanwhile.
sdl2_pid=""
if want sdl2; then build_sdl2 & sdl2_pid=$!; fi
want freetype && build_freetype
want bullet && build_bullet
if [ -n "${sdl2_pid}" ]; then wait "${sdl2_pid}" || exit 1; fi
want sdl2-ttf && build_sdl2_ttf
want sdl2-mixer && build_sdl2_mixer
say "libraries built in $(( $(now) - t0 )) s into ${prefix}"
