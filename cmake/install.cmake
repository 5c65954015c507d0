# cmake --install DIR --prefix P: the programs in P/bin, their data in P/share/rigpark (where they
# look for it relative to themselves), and a menu entry with its icon.
include(GNUInstallDirs)
set(RIGPARK_DATA_DIR ${CMAKE_INSTALL_DATADIR}/rigpark)

install(TARGETS rigpark-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET rigpark)
  install(TARGETS rigpark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/scenes ${CMAKE_SOURCE_DIR}/assets/templates
  ${CMAKE_SOURCE_DIR}/assets/audio ${CMAKE_SOURCE_DIR}/assets/demo
  DESTINATION ${RIGPARK_DATA_DIR})
# The sounds are made by the build, not kept in the tree.
if(DEFINED RIGPARK_SOUNDS_DIR)
  install(DIRECTORY ${RIGPARK_SOUNDS_DIR}/ DESTINATION ${RIGPARK_DATA_DIR}/sounds FILES_MATCHING PATTERN "*.wav")
endif()
install(FILES ${CMAKE_SOURCE_DIR}/assets/desktop/rigpark.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/assets/desktop/rigpark.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
