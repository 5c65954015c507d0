# The browser build: the game for WebAssembly, as index.html with its script, module and data in
# the build folder's root, ready for any static web host.
file(GLOB synth_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/synth/*.cpp)
list(FILTER synth_srcs EXCLUDE REGEX "/synth[.]cpp$")
add_library(rigpark_synth STATIC ${synth_srcs})
target_include_directories(rigpark_synth PUBLIC ${CMAKE_SOURCE_DIR}/tools/synth)
target_link_libraries(rigpark_synth PUBLIC nlohmann_json::nlohmann_json)

file(GLOB_RECURSE window_srcs CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/engine/app/*.cpp
  ${CMAKE_SOURCE_DIR}/src/engine/render/*.cpp
  ${CMAKE_SOURCE_DIR}/src/engine/widgets_gl/*.cpp)
list(FILTER window_srcs EXCLUDE REGEX "_desktop[.]cpp$")
add_library(rigpark_window STATIC ${window_srcs})
target_include_directories(rigpark_window PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(rigpark_window PRIVATE ${RIGPARK_WARNINGS})
target_link_libraries(rigpark_window PUBLIC rigpark_engine PkgConfig::SDL2 PkgConfig::STB)

file(GLOB audio_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/engine/audio/*.cpp)
list(FILTER audio_srcs EXCLUDE REGEX "/built_sounds[.]cpp$")
add_library(rigpark_audio STATIC ${audio_srcs})
target_include_directories(rigpark_audio PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(rigpark_audio PRIVATE ${RIGPARK_WARNINGS})
target_link_libraries(rigpark_audio PUBLIC rigpark_engine PRIVATE PkgConfig::SNDFILE rigpark_synth)
target_compile_definitions(rigpark_audio PRIVATE RIGPARK_SOUNDS_DIR="/save/sounds" RIGPARK_ASSETS="/assets")

set_source_files_properties(${CMAKE_SOURCE_DIR}/src/engine/scene/scene_files.cpp
  ${CMAKE_SOURCE_DIR}/src/engine/store/sqlite_store.cpp TARGET_DIRECTORY rigpark_engine
  PROPERTIES COMPILE_OPTIONS -fexceptions)

set(web_dir ${CMAKE_SOURCE_DIR}/tools/web)
add_executable(rigpark src/app/game_main.cpp src/app/physics_choice.cpp src/app/window_choice.cpp)
set(RIGPARK_WEB_OUT ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Where the page is written")
set_target_properties(rigpark PROPERTIES OUTPUT_NAME index SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${RIGPARK_WEB_OUT})
target_compile_options(rigpark PRIVATE ${RIGPARK_WARNINGS})
target_link_libraries(rigpark PRIVATE rigpark_game rigpark_physics rigpark_window rigpark_audio)
target_compile_definitions(rigpark PRIVATE RIGPARK_ASSETS="/assets" RIGPARK_VERSION="${PROJECT_VERSION}"
  RIGPARK_HAVE_OPENAL=1)
# The game's data and its font, packed into index.data; the page starts once it is in.
set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
target_link_options(rigpark PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 -sMINIFY_HTML=0 -sENVIRONMENT=web,node
  "-sEXPORTED_RUNTIME_METHODS=['FS','callMain']" -lidbfs.js -lopenal
  "SHELL:--shell-file ${web_dir}/shell.html" "SHELL:--pre-js ${web_dir}/pre.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/scenes@/assets/scenes"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/templates@/assets/templates"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/audio@/assets/audio"
  "SHELL:--preload-file ${font}@${font}")
set_property(TARGET rigpark APPEND PROPERTY LINK_DEPENDS ${web_dir}/shell.html ${web_dir}/pre.js)

# The simulator under Node, for measuring it against the native one.
add_executable(rigpark-sim src/app/sim_main.cpp src/app/sim.cpp src/app/physics_choice.cpp)
target_compile_options(rigpark-sim PRIVATE ${RIGPARK_WARNINGS})
target_link_libraries(rigpark-sim PRIVATE rigpark_game rigpark_physics)
target_compile_definitions(rigpark-sim PRIVATE RIGPARK_ASSETS="${CMAKE_SOURCE_DIR}/assets" RIGPARK_VERSION="${PROJECT_VERSION}")
target_sources(rigpark-sim PRIVATE src/engine/app/posix_web.cpp)
set_target_properties(rigpark-sim PROPERTIES SUFFIX .js)
target_link_options(rigpark-sim PRIVATE --profiling-funcs -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
