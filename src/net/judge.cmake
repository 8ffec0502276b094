# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# The judge: the server's side and the child's, on the game's own readers and
# the headless machine. Included by the server's build and by the tests.
include_guard(GLOBAL)
find_package(nlohmann_json 3 REQUIRED)

# The child's memory cap. A sanitized build cannot run under an address-space
# limit, so there the sanitizer's own resident-memory limit takes this value.
set(DODIRUDA_JUDGE_MEMORY_MIB 256 CACHE STRING "Memory cap of a judging child, in MiB")

add_library(dodiruda_net_judge STATIC
  ${CMAKE_CURRENT_LIST_DIR}/judge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/judge_child.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/judge_replays.cpp
  ${CMAKE_CURRENT_LIST_DIR}/judge_shell.cpp)
target_include_directories(dodiruda_net_judge PUBLIC ${CMAKE_SOURCE_DIR}/src)
# The headless machine is an object library, which reaches a program only
# where the program links it itself: a program with the judge links
# platform_headless too.
target_link_libraries(dodiruda_net_judge PUBLIC dodiruda_scores dodiruda_shells nlohmann_json::nlohmann_json)
target_compile_definitions(dodiruda_net_judge PRIVATE DODIRUDA_JUDGE_MEMORY_MIB=${DODIRUDA_JUDGE_MEMORY_MIB})
if(DODIRUDA_SANITIZE)
  target_compile_definitions(dodiruda_net_judge PRIVATE DODIRUDA_JUDGE_SANITIZED)
endif()
