# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# The window benchmark programs: they link the SDL backend (without its
# main) and the game's timer, and run in a real window (bench/window_tick.sh
# starts one under Xvfb). Included from CMakeLists.txt after the game's
# libraries and the dodiruda executable are defined.
if(DODIRUDA_SDL AND DODIRUDA_BENCH)
  file(GLOB sdl_backend_sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/platform/sdl/*.cpp ${PROJECT_SOURCE_DIR}/src/platform/machine/*.cpp
    ${PROJECT_SOURCE_DIR}/src/platform/common/*.cpp)
  add_executable(sdl_tick ${PROJECT_SOURCE_DIR}/bench/tick/sdl_tick.cpp ${sdl_backend_sources})
  target_include_directories(sdl_tick PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(sdl_tick PRIVATE dodiruda_core SDL2::SDL2 ZLIB::ZLIB)
endif()
