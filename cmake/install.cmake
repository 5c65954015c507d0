# cmake --install DIR --prefix P: the programs in P/bin, their data in P/share/rigpark (where they
# look for it relative to themselves), and a menu entry with its icon.
include(GNUInstallDirs)
set(RIGPARK_DATA_DIR ${CMAKE_INSTALL_DATADIR}/rigpark)

# Installed programs carry no debug information (tens of megabytes each), as if --strip were given.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
install(TARGETS rigpark-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET rigpark)
  install(TARGETS rigpark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The test templates are the suite's fixtures, not game data.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/scenes ${CMAKE_SOURCE_DIR}/assets/templates
  ${CMAKE_SOURCE_DIR}/assets/audio ${CMAKE_SOURCE_DIR}/assets/demo
  DESTINATION ${RIGPARK_DATA_DIR} PATTERN "templates/test" EXCLUDE)
# The sounds are made by the build, not kept in the tree.
if(DEFINED RIGPARK_SOUNDS_DIR)
  install(DIRECTORY ${RIGPARK_SOUNDS_DIR}/ DESTINATION ${RIGPARK_DATA_DIR}/sounds FILES_MATCHING PATTERN "*.wav")
endif()
# The menu entry names the game by its full path: the prefix's bin need not be on PATH. The prefix is
# known only when installing (cmake --install --prefix), so the entry is written then.
install(CODE "
  set(bindir \"${CMAKE_INSTALL_BINDIR}\")
  if(NOT IS_ABSOLUTE \"\${bindir}\")
    set(bindir \"\${CMAKE_INSTALL_PREFIX}/\${bindir}\")
  endif()
  file(READ \"${CMAKE_SOURCE_DIR}/assets/desktop/rigpark.desktop\" entry)
  string(REPLACE \"Exec=rigpark\" \"Exec=\\\"\${bindir}/rigpark\\\"\" entry \"\${entry}\")
  set(dest \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
  message(STATUS \"Installing: \${dest}/rigpark.desktop\")
  file(MAKE_DIRECTORY \"\${dest}\")
  file(WRITE \"\${dest}/rigpark.desktop\" \"\${entry}\")
")
install(FILES ${CMAKE_SOURCE_DIR}/assets/desktop/rigpark.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
