# The browser build's libraries: built with emcc into GAME_WEB_PREFIX by
# scripts/build-web-deps.sh. Exposes the same target names as the desktop
# build, so the layers link what they link there; ENet, GLEW and EGL have no
# place here (the platform files for the browser replace their users).
if(NOT GAME_WEB_PREFIX OR NOT EXISTS ${GAME_WEB_PREFIX}/.complete)
  message(FATAL_ERROR "GAME_WEB_PREFIX must name a prefix made by scripts/build-web-deps.sh")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH ${GAME_WEB_PREFIX})
set(_inc ${GAME_WEB_PREFIX}/include)
# <coroutine> for this libc++ (see scripts/build-web-deps.sh); the compiler
# warns that it finds the traits under std::experimental.
include_directories(SYSTEM ${_inc}/compat)
add_compile_options(-Wno-deprecated-experimental-coroutine)
# The game catches exceptions (parsing stored and served data); emcc leaves
# catching out unless asked, and a throw would abort the page.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_library(nlohmann_json_web INTERFACE)
target_include_directories(nlohmann_json_web SYSTEM INTERFACE ${_inc})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json_web)

add_library(deps_glm INTERFACE)
target_include_directories(deps_glm SYSTEM INTERFACE ${_inc})
target_compile_definitions(deps_glm INTERFACE GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL)
add_library(deps::glm ALIAS deps_glm)

# fmt and spdlog in header-only mode: nothing to link.
add_library(fmt_web INTERFACE)
target_include_directories(fmt_web SYSTEM INTERFACE ${_inc})
target_compile_definitions(fmt_web INTERFACE FMT_HEADER_ONLY)
add_library(fmt::fmt ALIAS fmt_web)
add_library(spdlog_web INTERFACE)
target_link_libraries(spdlog_web INTERFACE fmt_web)
target_compile_definitions(spdlog_web INTERFACE SPDLOG_HEADER_ONLY SPDLOG_NO_THREAD_ID)
add_library(spdlog::spdlog ALIAS spdlog_web)

add_library(cli11_web INTERFACE)
target_include_directories(cli11_web SYSTEM INTERFACE ${_inc})
add_library(CLI11::CLI11 ALIAS cli11_web)

# The page makes its HTTP requests itself (game/services/config_fetch_web.cpp).
add_library(deps_httplib INTERFACE)
add_library(deps::httplib ALIAS deps_httplib)

add_library(deps_stb INTERFACE)
target_include_directories(deps_stb SYSTEM INTERFACE ${_inc}/stb)
add_library(deps::stb ALIAS deps_stb)

add_library(deps_bullet INTERFACE)
target_include_directories(deps_bullet SYSTEM INTERFACE ${_inc}/bullet)
target_link_libraries(deps_bullet INTERFACE
  ${GAME_WEB_PREFIX}/lib/libBulletDynamics.a ${GAME_WEB_PREFIX}/lib/libBulletCollision.a
  ${GAME_WEB_PREFIX}/lib/libLinearMath.a)
add_library(deps::bullet ALIAS deps_bullet)

add_library(deps_recast INTERFACE)
target_include_directories(deps_recast SYSTEM INTERFACE ${_inc}/recastnavigation)
target_link_libraries(deps_recast INTERFACE
  ${GAME_WEB_PREFIX}/lib/libRecast.a ${GAME_WEB_PREFIX}/lib/libDetour.a
  ${GAME_WEB_PREFIX}/lib/libDetourCrowd.a ${GAME_WEB_PREFIX}/lib/libDetourTileCache.a)
add_library(deps::recast ALIAS deps_recast)

if(GAME_BUILD_RENDER)
  add_library(deps_sdl INTERFACE)
  target_include_directories(deps_sdl SYSTEM INTERFACE ${_inc}/SDL2)
  target_link_libraries(deps_sdl INTERFACE ${GAME_WEB_PREFIX}/lib/libSDL2.a)
  target_link_options(deps_sdl INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
  add_library(deps::sdl ALIAS deps_sdl)

  set(_imgui ${GAME_WEB_PREFIX}/src/imgui)
  add_library(deps_imgui STATIC
    ${_imgui}/imgui.cpp ${_imgui}/imgui_draw.cpp ${_imgui}/imgui_tables.cpp
    ${_imgui}/imgui_widgets.cpp ${_imgui}/backends/imgui_impl_opengl3.cpp)
  target_include_directories(deps_imgui SYSTEM PUBLIC ${_imgui} ${_imgui}/backends)
  target_compile_definitions(deps_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
  target_link_libraries(deps_imgui PUBLIC deps_sdl)
  add_library(deps::imgui ALIAS deps_imgui)
endif()
