# The browser build's libraries, built once from Debian's sources by tools/web/deps.sh into
# RIGPARK_WEB_DEPS, under the same target names the desktop build finds on the system.
set(RIGPARK_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Libraries built for the web")
if(NOT EXISTS "${RIGPARK_WEB_DEPS}/.sqlite")
  message(FATAL_ERROR "rigpark: ${RIGPARK_WEB_DEPS} has no web libraries yet; ./rig build web makes them")
endif()
set(RIGPARK_WERROR OFF)
set(RIGPARK_WARNINGS -Wall -Wno-deprecated-experimental-coroutine -Wno-missing-field-initializers)

function(rigpark_web_lib target)
  add_library(${target} INTERFACE IMPORTED)
  set(libs)
  foreach(l ${ARGN})
    list(APPEND libs "${RIGPARK_WEB_DEPS}/lib/lib${l}.a")
  endforeach()
  target_link_libraries(${target} INTERFACE ${libs})
  target_include_directories(${target} INTERFACE "${RIGPARK_WEB_DEPS}/include")
endfunction()

rigpark_web_lib(SQLite::SQLite3 sqlite3)
rigpark_web_lib(PkgConfig::BULLET BulletDynamics BulletCollision LinearMath)
target_include_directories(PkgConfig::BULLET INTERFACE "${RIGPARK_WEB_DEPS}/include/bullet")
rigpark_web_lib(PkgConfig::SDL2 SDL2)
rigpark_web_lib(PkgConfig::SNDFILE sndfile)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${RIGPARK_WEB_DEPS}/include")
add_library(Threads::Threads INTERFACE IMPORTED)
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_include_directories(PkgConfig::STB INTERFACE "${RIGPARK_WEB_DEPS}/include/stb")
# Two files catch exceptions (where a malformed file broke, a store that cannot start its thread or
# runs out of memory); catching costs a trip through JavaScript at every call that may throw, so
# only they are built with it (cmake/web.cmake), and what others throw still reaches their handlers.
add_link_options(-fexceptions)
