# What `cmake --install` puts into the prefix beside the game and
# dodiruda-assets: the launcher that prepares the player's folder and starts
# the game there, a desktop entry with the game's icon, and the manual page.
# Included from CMakeLists.txt after the dodiruda executable is defined.
if(DODIRUDA_SDL)
  include(GNUInstallDirs)

  add_executable(dodiruda-icon ${PROJECT_SOURCE_DIR}/packaging/icon_svg.cpp ${PROJECT_SOURCE_DIR}/src/platform/sdl/icon.cpp)
  target_include_directories(dodiruda-icon PRIVATE ${PROJECT_SOURCE_DIR}/src)
  set(dodiruda_icon ${CMAKE_CURRENT_BINARY_DIR}/dodiruda.svg)
  add_custom_command(OUTPUT ${dodiruda_icon} COMMAND dodiruda-icon ${dodiruda_icon} DEPENDS dodiruda-icon
                     COMMENT "Drawing the icon")
  add_custom_target(dodiruda-icon-svg ALL DEPENDS ${dodiruda_icon})

  configure_file(${PROJECT_SOURCE_DIR}/packaging/dodiruda.desktop.in ${CMAKE_CURRENT_BINARY_DIR}/dodiruda.desktop @ONLY)

  install(PROGRAMS ${PROJECT_SOURCE_DIR}/packaging/dodiruda-play DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/dodiruda.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${dodiruda_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/dodiruda.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()
