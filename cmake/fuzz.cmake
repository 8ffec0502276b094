# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# Fuzz targets: libFuzzer programs that feed the game's readers of files any
# bytes, under AddressSanitizer and UndefinedBehaviorSanitizer. They need
# clang and the whole game instrumented for coverage, so they get a build
# folder of their own, configured with -DCMAKE_CXX_COMPILER=clang++
# -DDODIRUDA_FUZZ=ON (tests/fuzz/run.sh does so). This file must be read
# before the game's libraries are defined, so that the flags reach every one
# of them: from CMakeLists.txt before them, or as CMAKE_PROJECT_INCLUDE.
include_guard(GLOBAL)
option(DODIRUDA_FUZZ "Build the fuzz targets (clang); instruments the whole game for them" OFF)

if(DODIRUDA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "DODIRUDA_FUZZ needs clang for libFuzzer: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)

  file(GLOB fuzz_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/targets/fuzz_*.cpp)
  foreach(source ${fuzz_sources})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE dodiruda_mainloop platform_headless tool_common)
    target_compile_features(${name} PRIVATE cxx_std_20)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  endforeach()
endif()
