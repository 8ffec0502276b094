# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# What `cmake --install` puts into the prefix: the game, dodiruda-assets and
# dodiruda-replay,
# the pictures read-only under the data directory, the launcher that fills
# the player's folder from them and starts the game there, the desktop entry,
# its icon, the AppStream metainfo and the manual pages. Every place follows
# GNUInstallDirs, so -DCMAKE_INSTALL_BINDIR=games gives Debian's layout.
# Included from CMakeLists.txt after the programs are defined.
if(DODIRUDA_SDL)
  set(dodiruda_id io.github.dodiruda.Dodiruda)
  set(dodiruda_datadir ${CMAKE_INSTALL_DATADIR}/games/dodiruda)

  # The pictures, made afresh whenever the tool changes.
  set(dodiruda_data ${CMAKE_CURRENT_BINARY_DIR}/data)
  set(dodiruda_data_stamp ${CMAKE_CURRENT_BINARY_DIR}/data.stamp)
  add_custom_command(OUTPUT ${dodiruda_data_stamp}
                     COMMAND ${CMAKE_COMMAND} -E rm -rf ${dodiruda_data}
                     COMMAND dodiruda-assets ${dodiruda_data} >/dev/null
                     COMMAND ${CMAKE_COMMAND} -E touch ${dodiruda_data_stamp}
                     DEPENDS dodiruda-assets
                     COMMENT "Drawing the pictures")
  add_custom_target(dodiruda-data ALL DEPENDS ${dodiruda_data_stamp})

  add_executable(dodiruda-icon ${PROJECT_SOURCE_DIR}/packaging/icon_svg.cpp ${PROJECT_SOURCE_DIR}/src/platform/sdl/icon.cpp)
  target_include_directories(dodiruda-icon PRIVATE ${PROJECT_SOURCE_DIR}/src)
  set(dodiruda_icon ${CMAKE_CURRENT_BINARY_DIR}/${dodiruda_id}.svg)
  add_custom_command(OUTPUT ${dodiruda_icon} COMMAND dodiruda-icon ${dodiruda_icon} DEPENDS dodiruda-icon
                     COMMENT "Drawing the icon")
  add_custom_target(dodiruda-icon-svg ALL DEPENDS ${dodiruda_icon})

  # The launcher finds the game beside itself and the pictures by the path
  # from its own folder, so the install works under any prefix.
  if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_DATADIR}")
    set(DODIRUDA_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_DATADIR}/games/dodiruda)
  else()
    file(RELATIVE_PATH DODIRUDA_DATA_FROM_BIN /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${dodiruda_datadir})
    set(DODIRUDA_DATA_FROM_BIN "$here/${DODIRUDA_DATA_FROM_BIN}")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/packaging/dodiruda-play.in ${CMAKE_CURRENT_BINARY_DIR}/dodiruda-play @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${dodiruda_id}.metainfo.xml.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${dodiruda_id}.metainfo.xml @ONLY)
  set(dodiruda_manuals dodiruda dodiruda-play dodiruda-assets)
  foreach(page ${dodiruda_manuals})
    configure_file(${PROJECT_SOURCE_DIR}/packaging/${page}.6.in ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.6 @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  endforeach()

  install(TARGETS dodiruda dodiruda-assets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/dodiruda-play DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${dodiruda_data}/ DESTINATION ${dodiruda_datadir}
          FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/${dodiruda_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${dodiruda_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${dodiruda_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# The replay runner, which proves the replays the game keeps; it needs no window.
if(DODIRUDA_REPLAY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/dodiruda-replay.6.in ${CMAKE_CURRENT_BINARY_DIR}/man/dodiruda-replay.6
                 @ONLY)
  install(TARGETS dodiruda-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/dodiruda-replay.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

# The net server, in a package of its own: the program, its manual page and
# its systemd unit.
if(DODIRUDA_NET)
  set(DODIRUDA_SYSTEMD_UNIT_DIR ${CMAKE_INSTALL_PREFIX}/lib/systemd/system CACHE PATH "Where the systemd unit goes")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/dodiruda-net.6.in ${CMAKE_CURRENT_BINARY_DIR}/man/dodiruda-net.6 @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/dodiruda-net.service.in ${CMAKE_CURRENT_BINARY_DIR}/dodiruda-net.service
                 @ONLY)
  install(TARGETS dodiruda-net RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS dodiruda-judge RUNTIME DESTINATION ${DODIRUDA_JUDGE_DIR})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/dodiruda-net.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/dodiruda-net.service DESTINATION ${DODIRUDA_SYSTEMD_UNIT_DIR})
endif()
