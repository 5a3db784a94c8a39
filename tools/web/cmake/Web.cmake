# The browser build (emscripten): only the game executable, over the libraries tools/web/deps.sh built from
# Debian's sources into LURKABOUT_WEB_DEPS. Included by the top-level CMakeLists.txt when EMSCRIPTEN.
#
# Every library is linked by the full path of its .a: a -l of an SDL library would make emcc reach for its
# own ports, which download at build time. The headers the desktop build takes from /usr/include that are
# also right for the browser (nlohmann-json, GLM, stb: header-only, no machine code) are seen through a
# folder of links to just those, never the whole of /usr/include.

set(LURKABOUT_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "Prefix holding the libraries built for the browser by tools/web/deps.sh")
set(LURKABOUT_BUILD_BENCH OFF CACHE BOOL "" FORCE)

foreach(lib SDL2 SDL2_mixer SDL2_ttf freetype BulletDynamics BulletCollision LinearMath)
  if(NOT EXISTS "${LURKABOUT_WEB_DEPS}/lib/lib${lib}.a")
    message(FATAL_ERROR "web: ${LURKABOUT_WEB_DEPS}/lib/lib${lib}.a is missing; build the browser's libraries "
                        "first with 'bash tools/web/deps.sh' (tools/web.sh does it)")
  endif()
endforeach()

# Header-only packages from the system, by links to just their folders.
set(web_include "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${web_include}")
foreach(dir nlohmann glm stb)
  if(NOT IS_DIRECTORY "/usr/include/${dir}")
    message(FATAL_ERROR "web: /usr/include/${dir} is missing (tools/setup.sh installs its package)")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${web_include}/${dir}" SYMBOLIC)
endforeach()

# The <coroutine> stand-in first, then the built libraries' headers, then the header-only packages.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/tools/web/include")
include_directories(SYSTEM "${LURKABOUT_WEB_DEPS}/include" "${web_include}")
add_compile_options(-Wno-deprecated-experimental-coroutine)

# A thrown error (a damaged settings file, a bad map) must reach its catch as on the desktop; emscripten
# ignores exceptions unless told. Its prebuilt C++ library exists with JavaScript-driven exceptions only.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# No WebAssembly tail calls, so the page also runs where they are missing (Safari before 18.2): the
# routines hand over to one another by plain calls there (engine/runtime/Routine.h).

# Imported targets under the names the desktop's packages give; the find_package calls of the engine's
# modules land on the config files beside this one.
function(lurkabout_web_lib target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${LURKABOUT_WEB_DEPS}/lib/${file}"
                                             INTERFACE_INCLUDE_DIRECTORIES "${ARGN}")
endfunction()
lurkabout_web_lib(SDL2::SDL2 libSDL2.a "${LURKABOUT_WEB_DEPS}/include/SDL2")
lurkabout_web_lib(lurkabout_web_freetype libfreetype.a "${LURKABOUT_WEB_DEPS}/include/freetype2")
lurkabout_web_lib(SDL2_ttf::SDL2_ttf libSDL2_ttf.a "${LURKABOUT_WEB_DEPS}/include/SDL2")
set_property(TARGET SDL2_ttf::SDL2_ttf PROPERTY INTERFACE_LINK_LIBRARIES lurkabout_web_freetype SDL2::SDL2)
lurkabout_web_lib(SDL2_mixer::SDL2_mixer libSDL2_mixer.a "${LURKABOUT_WEB_DEPS}/include/SDL2")
set_property(TARGET SDL2_mixer::SDL2_mixer PROPERTY INTERFACE_LINK_LIBRARIES SDL2::SDL2)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
foreach(pkg SDL2 SDL2_mixer SDL2_ttf nlohmann_json)
  set(${pkg}_DIR "${CMAKE_CURRENT_LIST_DIR}" CACHE PATH "" FORCE)
endforeach()

# Bullet through CMake's own FindBullet, its answers given by full path.
set(BULLET_INCLUDE_DIR "${LURKABOUT_WEB_DEPS}/include/bullet" CACHE PATH "" FORCE)
set(BULLET_DYNAMICS_LIBRARY "${LURKABOUT_WEB_DEPS}/lib/libBulletDynamics.a" CACHE FILEPATH "" FORCE)
set(BULLET_COLLISION_LIBRARY "${LURKABOUT_WEB_DEPS}/lib/libBulletCollision.a" CACHE FILEPATH "" FORCE)
set(BULLET_MATH_LIBRARY "${LURKABOUT_WEB_DEPS}/lib/libLinearMath.a" CACHE FILEPATH "" FORCE)
set(BULLET_SOFTBODY_LIBRARY "${LURKABOUT_WEB_DEPS}/lib/libBulletSoftBody.a" CACHE FILEPATH "" FORCE)

# GLES 3.0 is emscripten's WebGL 2 library, its headers among emscripten's own (always seen; naming their
# folder again would put the C headers ahead of the C++ library's); stb comes from the folder of links.
set(GLESV2_LIBRARY "GL" CACHE STRING "" FORCE)
set(GLES3_INCLUDE_DIR "${web_include}" CACHE PATH "" FORCE)
set(STB_INCLUDE_DIR "${web_include}" CACHE PATH "" FORCE)

# emcc's JavaScript passes need Debian's node modules (acorn), which node does not search by itself.
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")

# SDL's audio needs these JavaScript helpers, which nothing else pulls in. Handed over in a file: a '$' on
# the command line would meet the shell.
file(WRITE "${CMAKE_BINARY_DIR}/web-library-funcs.txt" "$autoResumeAudioContext\n$dynCall\n")

# Options of the one executable, set by app/ through this function.
function(lurkabout_web_executable target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${LURKABOUT_WEB_OUT}")
  target_link_options(${target} PRIVATE
    -sUSE_SDL=0 -sUSE_WEBGL2=1 -sFULL_ES3=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.txt"
    -lidbfs.js
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/assets")
endfunction()

set(LURKABOUT_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the browser build's files go")
