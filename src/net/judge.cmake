# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# The judge: the server's side, which starts a judge for each judgement, and
# dodiruda-judge, the game's own readers and rules on the headless machine,
# with no library of the server's (no database, no TLS). Included by the
# server's build, the tests and the benchmarks.
include_guard(GLOBAL)
include(GNUInstallDirs)
find_package(nlohmann_json 3 REQUIRED)

set(DODIRUDA_JUDGE_MEMORY_MIB 256 CACHE STRING "Memory cap of a judgement, in MiB")
# Where dodiruda-judge is installed, and the way to it from the server's folder.
set(DODIRUDA_JUDGE_DIR lib/dodiruda CACHE INTERNAL "Where dodiruda-judge is installed, under the prefix")
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
  set(judge_from_bin ${CMAKE_INSTALL_PREFIX}/${DODIRUDA_JUDGE_DIR})
else()
  file(RELATIVE_PATH judge_from_bin /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${DODIRUDA_JUDGE_DIR})
endif()

add_library(dodiruda_net_judge STATIC ${CMAKE_CURRENT_LIST_DIR}/judge.cpp ${CMAKE_CURRENT_LIST_DIR}/text.cpp)
target_include_directories(dodiruda_net_judge PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(dodiruda_net_judge PUBLIC dodiruda_core nlohmann_json::nlohmann_json)
target_compile_definitions(dodiruda_net_judge PRIVATE DODIRUDA_JUDGE_FROM_BIN="${judge_from_bin}")

add_library(dodiruda_judge_child STATIC
  ${CMAKE_CURRENT_LIST_DIR}/judge_child.cpp
  ${CMAKE_CURRENT_LIST_DIR}/judge_limits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/judge_replays.cpp
  ${CMAKE_CURRENT_LIST_DIR}/judge_shell.cpp)
# The headless machine is an object library, which reaches a program only
# where the program links it itself: a program with the judge's side links
# platform_headless too.
target_link_libraries(dodiruda_judge_child PUBLIC dodiruda_net_judge dodiruda_scores dodiruda_shells)
target_compile_definitions(dodiruda_judge_child PRIVATE DODIRUDA_JUDGE_MEMORY_MIB=${DODIRUDA_JUDGE_MEMORY_MIB})

# Beside dodiruda-net in the build, where the server looks first.
add_executable(dodiruda-judge ${CMAKE_CURRENT_LIST_DIR}/judge_program.cpp)
target_link_libraries(dodiruda-judge PRIVATE dodiruda_judge_child platform_headless)
set_target_properties(dodiruda-judge PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src/net)
