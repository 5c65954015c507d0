# The window, drawing and widget back ends (SDL2, OpenGL through libepoxy, stb) and the game itself.
pkg_check_modules(SDL2 IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY IMPORTED_TARGET epoxy)
pkg_check_modules(STB IMPORTED_TARGET stb)
if(NOT SDL2_FOUND OR NOT EPOXY_FOUND OR NOT STB_FOUND)
  message(WARNING "rigpark: SDL2, libepoxy or stb missing; building without the window and the game executable")
  return()
endif()

file(GLOB_RECURSE window_srcs CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/engine/app/*.cpp
  ${CMAKE_SOURCE_DIR}/src/engine/render/*.cpp
  ${CMAKE_SOURCE_DIR}/src/engine/widgets_gl/*.cpp)
# One main-loop back end per build: this one loops itself; the browser's drives its own.
list(FILTER window_srcs EXCLUDE REGEX "_web[.]cpp$")
add_library(rigpark_window STATIC ${window_srcs})
target_include_directories(rigpark_window PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(rigpark_window PRIVATE ${RIGPARK_WARNINGS})
target_link_libraries(rigpark_window PUBLIC rigpark_engine PkgConfig::SDL2 PkgConfig::EPOXY PkgConfig::STB)

# The window's own choices, compiled once for the game and the drawing tests.
add_library(rigpark_app_window STATIC src/app/window_choice.cpp)
target_compile_options(rigpark_app_window PRIVATE ${RIGPARK_WARNINGS})
target_link_libraries(rigpark_app_window PUBLIC rigpark_game rigpark_window)

add_executable(rigpark src/app/game_main.cpp)
target_compile_options(rigpark PRIVATE ${RIGPARK_WARNINGS})
target_link_libraries(rigpark PRIVATE rigpark_app rigpark_app_window)
target_compile_definitions(rigpark PRIVATE RIGPARK_ASSETS="${CMAKE_SOURCE_DIR}/assets"
  RIGPARK_VERSION="${PROJECT_VERSION}")
if(TARGET rigpark_audio)
  target_link_libraries(rigpark PRIVATE rigpark_audio)
  target_compile_definitions(rigpark PRIVATE RIGPARK_HAVE_OPENAL=1)
endif()

# The drawing tests and the render benchmark run on the same back ends.
if(TARGET rigpark_tests)
  target_link_libraries(rigpark_tests PRIVATE rigpark_app_window)
  target_compile_definitions(rigpark_tests PRIVATE RIGPARK_WINDOW_TESTS="${CMAKE_SOURCE_DIR}/tests/window"
    RIGPARK_GAME="$<TARGET_FILE:rigpark>" RIGPARK_VERSION="${PROJECT_VERSION}" RIGPARK_BUILD_DIR="${CMAKE_BINARY_DIR}"
    RIGPARK_CMAKE="${CMAKE_COMMAND}")
  add_dependencies(rigpark_tests rigpark)
endif()
if(TARGET rigpark_bench)
  target_link_libraries(rigpark_bench PRIVATE rigpark_window)
  target_compile_definitions(rigpark_bench PRIVATE RIGPARK_WINDOW_TESTS="${CMAKE_SOURCE_DIR}/tests/window"
    RIGPARK_GAME="$<TARGET_FILE:rigpark>")
  add_dependencies(rigpark_bench rigpark)
endif()
if(TARGET rigpark_alloc_tests)
  target_link_libraries(rigpark_alloc_tests PRIVATE rigpark_window)
  target_compile_definitions(rigpark_alloc_tests PRIVATE RIGPARK_WINDOW_TESTS="${CMAKE_SOURCE_DIR}/tests/window")
endif()
