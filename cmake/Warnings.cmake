# Project-wide warning set, applied per target through game_warnings().
add_library(game_warnings INTERFACE)
target_compile_options(game_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough
  -Wno-missing-field-initializers)
if(EMSCRIPTEN)
  # EM_ASM names its arguments $0, $1, ... (after -Wpedantic, which would warn).
  target_compile_options(game_warnings INTERFACE -Wno-dollar-in-identifier-extension)
endif()
if(GAME_WERROR)
  target_compile_options(game_warnings INTERFACE -Werror)
endif()

# Collects the sources of one layer folder; new files are picked up on the next build.
function(game_collect_sources out_var)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  # The platform layer differs between builds by file: `*_web.cpp` serve the
  # browser only, and the desktop files listed here have web counterparts.
  if(EMSCRIPTEN)
    list(FILTER result EXCLUDE REGEX
      "engine/platform/(desktop|offscreen_gl)\\.cpp$|net/client/(transport|region_pinger)\\.cpp$|game/services/(config_fetch|http_get)\\.cpp$")
  else()
    list(FILTER result EXCLUDE REGEX "_web\\.cpp$")
  endif()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()
