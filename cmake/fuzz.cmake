# libFuzzer targets (configure with clang and -DRIGPARK_FUZZ=ON; ./rig fuzz does both). Each links
# the engine and the game built with the fuzzer's coverage, AddressSanitizer and UBSan.
set(RIGPARK_FUZZ_TARGETS fuzz_scene fuzz_template fuzz_sim_lines fuzz_store)
foreach(t ${RIGPARK_FUZZ_TARGETS})
  add_executable(${t} ${CMAKE_SOURCE_DIR}/fuzz/${t}.cpp)
  target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
  target_link_libraries(${t} PRIVATE rigpark_game rigpark_physics)
  target_link_options(${t} PRIVATE -fsanitize=fuzzer)
  target_compile_definitions(${t} PRIVATE RIGPARK_ASSETS="${CMAKE_SOURCE_DIR}/assets")
endforeach()
target_link_libraries(fuzz_sim_lines PRIVATE rigpark_app)
