# The browser build's SDL2: its imported target is defined by Web.cmake beside this file, over the
# static library tools/web/deps.sh built from Debian's source.
if(NOT TARGET SDL2::SDL2)
  set(SDL2_FOUND FALSE)
endif()
