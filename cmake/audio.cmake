# Sound: the clip synthesiser, the WAVs it writes at build time, and the OpenAL back end.
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)

file(GLOB synth_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/synth/*.cpp)
list(FILTER synth_srcs EXCLUDE REGEX "/synth[.]cpp$")
add_library(rigpark_synth STATIC ${synth_srcs})
target_compile_options(rigpark_synth PRIVATE ${RIGPARK_WARNINGS})
target_include_directories(rigpark_synth PUBLIC ${CMAKE_SOURCE_DIR}/tools/synth)
target_link_libraries(rigpark_synth PUBLIC nlohmann_json::nlohmann_json)
add_executable(rigpark-synth ${CMAKE_SOURCE_DIR}/tools/synth/synth.cpp)
target_compile_options(rigpark-synth PRIVATE ${RIGPARK_WARNINGS})
target_link_libraries(rigpark-synth PRIVATE rigpark_synth)

# The WAVs to expect come from the clip table, so editing the table reconfigures and rebuilds them.
set(RIGPARK_CLIP_TABLE ${CMAKE_SOURCE_DIR}/assets/audio/clips.json)
set(RIGPARK_SOUNDS_DIR ${CMAKE_BINARY_DIR}/sounds)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${RIGPARK_CLIP_TABLE})
file(READ ${RIGPARK_CLIP_TABLE} clip_table)
string(JSON clip_count ERROR_VARIABLE clip_error LENGTH "${clip_table}")
if(clip_error)
  message(FATAL_ERROR "${RIGPARK_CLIP_TABLE}: ${clip_error}")
endif()
set(clip_wavs)
if(clip_count GREATER 0)
  math(EXPR clip_last "${clip_count} - 1")
  foreach(i RANGE ${clip_last})
    string(JSON clip_name MEMBER "${clip_table}" ${i})
    list(APPEND clip_wavs ${RIGPARK_SOUNDS_DIR}/${clip_name}.wav)
  endforeach()
endif()
add_custom_command(OUTPUT ${clip_wavs}
  COMMAND rigpark-synth ${RIGPARK_CLIP_TABLE} ${RIGPARK_SOUNDS_DIR}
  DEPENDS rigpark-synth ${RIGPARK_CLIP_TABLE}
  COMMENT "Synthesising the game's sounds into ${RIGPARK_SOUNDS_DIR}"
  VERBATIM)
add_custom_target(rigpark_sounds ALL DEPENDS ${clip_wavs})

file(GLOB audio_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/engine/audio/*.cpp)
list(FILTER audio_srcs EXCLUDE REGEX "_web[.]cpp$")
add_library(rigpark_audio STATIC ${audio_srcs})
target_include_directories(rigpark_audio PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(rigpark_audio PRIVATE ${RIGPARK_WARNINGS})
target_link_libraries(rigpark_audio PUBLIC rigpark_engine PRIVATE PkgConfig::OPENAL PkgConfig::SNDFILE)
target_compile_definitions(rigpark_audio PRIVATE RIGPARK_SOUNDS_DIR="${RIGPARK_SOUNDS_DIR}")
add_dependencies(rigpark_audio rigpark_sounds)

# tests/audio is globbed into the one test binary; it needs the back end, libsndfile to read the
# WAVs back, and the synthesiser to run on its own small tables.
if(TARGET rigpark_tests)
  target_link_libraries(rigpark_tests PRIVATE rigpark_audio PkgConfig::SNDFILE)
  target_compile_definitions(rigpark_tests PRIVATE RIGPARK_SOUNDS_DIR="${RIGPARK_SOUNDS_DIR}"
    RIGPARK_SYNTH="$<TARGET_FILE:rigpark-synth>")
  add_dependencies(rigpark_tests rigpark-synth rigpark_sounds)
endif()
if(TARGET rigpark_alloc_tests)
  target_link_libraries(rigpark_alloc_tests PRIVATE rigpark_audio)
  target_compile_definitions(rigpark_alloc_tests PRIVATE RIGPARK_SOUNDS_DIR="${RIGPARK_SOUNDS_DIR}")
  add_dependencies(rigpark_alloc_tests rigpark_sounds)
endif()
