# The browser build's SDL2_mixer: its imported target is defined by Web.cmake beside this file, over the
# static library tools/web/deps.sh built from Debian's source.
if(NOT TARGET SDL2_mixer::SDL2_mixer)
  set(SDL2_mixer_FOUND FALSE)
endif()
