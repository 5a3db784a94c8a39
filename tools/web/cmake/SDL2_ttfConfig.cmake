# The browser build's SDL2_ttf: its imported target is defined by Web.cmake beside this file, over the
# static library tools/web/deps.sh built from Debian's source.
if(NOT TARGET SDL2_ttf::SDL2_ttf)
  set(SDL2_ttf_FOUND FALSE)
endif()
