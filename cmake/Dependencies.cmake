# Every third-party library comes from Debian packages (scripts/setup-deps.sh).
# Each is exposed as a deps::<name> target so layers link what they use.
if(EMSCRIPTEN)
  include(WebDependencies)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(glm REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(CLI11 REQUIRED)

add_library(deps_glm INTERFACE)
target_link_libraries(deps_glm INTERFACE glm::glm)
target_compile_definitions(deps_glm INTERFACE GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL)
add_library(deps::glm ALIAS deps_glm)

# Bullet: the shipped config uses relative variables and names a library the
# Debian package lacks, so build the target by hand.
find_path(BULLET_INCLUDE_DIR btBulletDynamicsCommon.h PATH_SUFFIXES bullet REQUIRED)
find_library(BULLET_DYNAMICS BulletDynamics REQUIRED)
find_library(BULLET_COLLISION BulletCollision REQUIRED)
find_library(BULLET_LINEARMATH LinearMath REQUIRED)
add_library(deps_bullet INTERFACE)
target_include_directories(deps_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIR})
target_link_libraries(deps_bullet INTERFACE ${BULLET_DYNAMICS} ${BULLET_COLLISION} ${BULLET_LINEARMATH})
add_library(deps::bullet ALIAS deps_bullet)

# Recast/Detour ship no CMake config.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
find_library(DETOUR_TILECACHE_LIB DetourTileCache REQUIRED)
add_library(deps_recast INTERFACE)
target_include_directories(deps_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(deps_recast INTERFACE ${RECAST_LIB} ${DETOUR_LIB} ${DETOUR_CROWD_LIB} ${DETOUR_TILECACHE_LIB})
add_library(deps::recast ALIAS deps_recast)

pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
add_library(deps_enet INTERFACE)
target_link_libraries(deps_enet INTERFACE PkgConfig::ENET)
add_library(deps::enet ALIAS deps_enet)

# HTTP for the room server's endpoints and the game's remote-configuration fetch.
# With OpenSSL in every user (the room server serves its page over HTTPS when given a
# certificate): the macro changes httplib's classes, so all of its includers share it.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(OpenSSL REQUIRED)
add_library(deps_httplib INTERFACE)
target_link_libraries(deps_httplib INTERFACE PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto)
target_compile_definitions(deps_httplib INTERFACE CPPHTTPLIB_OPENSSL_SUPPORT)
add_library(deps::httplib ALIAS deps_httplib)

# Redis client for the room server's directory of nodes.
pkg_check_modules(HIREDIS REQUIRED IMPORTED_TARGET hiredis)
add_library(deps_hiredis INTERFACE)
target_link_libraries(deps_hiredis INTERFACE PkgConfig::HIREDIS)
add_library(deps::hiredis ALIAS deps_hiredis)

find_path(STB_INCLUDE_DIR stb_image_write.h PATH_SUFFIXES stb REQUIRED)
add_library(deps_stb INTERFACE)
target_include_directories(deps_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
add_library(deps::stb ALIAS deps_stb)

if(GAME_BUILD_RENDER)
  find_package(SDL2 REQUIRED)
  find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
  find_package(GLEW REQUIRED)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)

  # The SDL and OpenGL3 backends ship as sources in the package's docs.
  find_path(IMGUI_BACKEND_DIR imgui_impl_opengl3.cpp
    PATHS /usr/share/doc/libimgui-dev/examples/backends NO_DEFAULT_PATH)
  find_path(IMGUI_BACKEND_INCLUDE imgui_impl_opengl3.h PATH_SUFFIXES imgui/backends)
  if(NOT IMGUI_BACKEND_DIR OR NOT IMGUI_BACKEND_INCLUDE)
    message(FATAL_ERROR "Dear ImGui SDL2/OpenGL3 backend sources not found; run scripts/setup-deps.sh (libimgui-dev).")
  endif()
  add_library(deps_imgui STATIC
    ${IMGUI_BACKEND_DIR}/imgui_impl_sdl.cpp
    ${IMGUI_BACKEND_DIR}/imgui_impl_opengl3.cpp)
  target_include_directories(deps_imgui SYSTEM PUBLIC ${IMGUI_BACKEND_INCLUDE} ${IMGUI_BACKEND_DIR})
  target_link_libraries(deps_imgui PUBLIC PkgConfig::IMGUI SDL2::SDL2 OpenGL::GL ${CMAKE_DL_LIBS})
  add_library(deps::imgui ALIAS deps_imgui)

  add_library(deps_sdl INTERFACE)
  target_link_libraries(deps_sdl INTERFACE SDL2::SDL2 OpenGL::GL OpenGL::EGL GLEW::GLEW)
  add_library(deps::sdl ALIAS deps_sdl)
endif()

if(GAME_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(GAME_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
