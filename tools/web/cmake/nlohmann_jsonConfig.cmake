# The browser build's nlohmann-json: the system's header-only package seen through Web.cmake's folder of
# links; its target is defined there.
if(NOT TARGET nlohmann_json::nlohmann_json)
  set(nlohmann_json_FOUND FALSE)
endif()
