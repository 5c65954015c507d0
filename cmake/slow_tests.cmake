# Read by ctest after the discovered tests: those that play whole levels through the software
# renderer or a game process start first (ctest runs the costliest first), so a run on a fresh
# checkout, which has no timings yet, does not end on them with the other cores idle.
foreach(t IN LISTS rigpark_tests_TESTS)
  if(t MATCHES "^(Mapas/EntornoVistaMapa|ReplayGame|Espejos|GameScriptE2E|GameBinary|SceneStream)[.]")
    set_tests_properties("${t}" PROPERTIES COST 1000)
  endif()
endforeach()
