# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# The game as a web page, built with Emscripten (emcmake cmake): the game's
# libraries and the web backend become dodiruda.js and dodiruda.wasm, the
# pictures and the console font dodiruda.data, and the page's own files are
# copied beside them into site/, which is all a web host needs.
# Included from CMakeLists.txt in place of the native machines and tools.
set(DODIRUDA_ASSETS_TOOL "" CACHE FILEPATH "dodiruda-assets built for this machine: it makes the pictures")
if(NOT EXISTS "${DODIRUDA_ASSETS_TOOL}")
  message(FATAL_ERROR "The web build makes its pictures with dodiruda-assets built for this machine: "
                      "pass -DDODIRUDA_ASSETS_TOOL=/path/to/dodiruda-assets (./play --web does).")
endif()

set(DODIRUDA_REPLAY_TOOL "" CACHE FILEPATH "dodiruda-replay built for this machine: it makes the installed page's screenshots")
if(NOT EXISTS "${DODIRUDA_REPLAY_TOOL}")
  message(FATAL_ERROR "The web build makes its screenshots with dodiruda-replay built for this machine: "
                      "pass -DDODIRUDA_REPLAY_TOOL=/path/to/dodiruda-replay (./play --web does).")
endif()

# The console font ships gzip'd; the page has no zlib, so it gets the font unpacked.
find_file(DODIRUDA_CONSOLE_FONT NAMES default8x16.psf.gz Lat15-VGA16.psf.gz
          PATHS /usr/share/consolefonts /usr/share/kbd/consolefonts NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT DODIRUDA_CONSOLE_FONT)
  message(FATAL_ERROR "The text screen's font comes from Debian's console-data package: apt-get install console-data")
endif()

set(site ${CMAKE_BINARY_DIR}/site)
set(data ${CMAKE_BINARY_DIR}/data)
set(data_stamp ${CMAKE_BINARY_DIR}/data.stamp)
# Only what the game reads goes into the page: the shell template is for
# drawing shells on a computer, not in the browser.
add_custom_command(
  OUTPUT ${data_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${data}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${data}/pictures ${data}/font
  COMMAND ${DODIRUDA_ASSETS_TOOL} ${data}/pictures > /dev/null
  COMMAND ${CMAKE_COMMAND} -E rm -f ${data}/pictures/kuoripohja.png
  COMMAND gzip -dc ${DODIRUDA_CONSOLE_FONT} > ${data}/font/console.psf
  COMMAND ${CMAKE_COMMAND} -E touch ${data_stamp}
  DEPENDS ${DODIRUDA_ASSETS_TOOL} ${DODIRUDA_CONSOLE_FONT}
  COMMENT "Making the pictures for the page")
add_custom_target(dodiruda-web-data DEPENDS ${data_stamp})

# The page's own files are ES modules; two more the build writes with
# Node.js (Emscripten's own): index.html with its Finnish words from words.js and the net list's server the build was made for
# (DODIRUDA_NET_URL, checked to be plain characters), which the page talks to
# when it is not served by that server itself; and limits.js, the net's
# limits as src/protocol/protocol.h gives them.
find_program(DODIRUDA_NODE NAMES nodejs node REQUIRED)
set(page_modules main.js page.js folder.js net.js result.js touch.js words.js)
set(site_page_files)
foreach(name layout.css manifest.webmanifest)
  add_custom_command(OUTPUT ${site}/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/${name} ${site}/${name}
                     DEPENDS ${PROJECT_SOURCE_DIR}/web/${name})
  list(APPEND site_page_files ${site}/${name})
endforeach()
# The modules go without their comment lines: a sixth of the page's bytes.
foreach(name ${page_modules})
  add_custom_command(OUTPUT ${site}/${name}
                     COMMAND ${DODIRUDA_NODE} ${PROJECT_SOURCE_DIR}/web/stamp.mjs module ${PROJECT_SOURCE_DIR}/web/${name}
                             ${site}/${name}
                     DEPENDS ${PROJECT_SOURCE_DIR}/web/${name} ${PROJECT_SOURCE_DIR}/web/stamp.mjs)
  list(APPEND site_page_files ${site}/${name})
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/net-url.txt CONTENT "${DODIRUDA_NET_URL}")
add_custom_command(
  OUTPUT ${site}/index.html
  COMMAND ${DODIRUDA_NODE} ${PROJECT_SOURCE_DIR}/web/stamp.mjs page ${PROJECT_SOURCE_DIR}/web/index.html
          ${site}/index.html "${DODIRUDA_NET_URL}"
  DEPENDS ${PROJECT_SOURCE_DIR}/web/stamp.mjs ${PROJECT_SOURCE_DIR}/web/words.js ${PROJECT_SOURCE_DIR}/web/index.html
          ${CMAKE_BINARY_DIR}/net-url.txt
  COMMENT "Writing the page's words into index.html")
add_custom_command(
  OUTPUT ${site}/limits.js
  COMMAND ${DODIRUDA_NODE} ${PROJECT_SOURCE_DIR}/web/stamp.mjs limits ${PROJECT_SOURCE_DIR}/src/protocol/protocol.h
          ${site}/limits.js
  DEPENDS ${PROJECT_SOURCE_DIR}/web/stamp.mjs ${PROJECT_SOURCE_DIR}/web/words.js
          ${PROJECT_SOURCE_DIR}/src/protocol/protocol.h
  COMMENT "Writing the net's limits into limits.js")
list(APPEND site_page_files ${site}/index.html ${site}/limits.js)
# The installed page's icons: the window's own, drawn larger.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(site_icons ${site}/icon-192.png ${site}/icon-512.png ${site}/icon-maskable-192.png)
add_custom_command(
  OUTPUT ${site_icons}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/web/icons.py ${PROJECT_SOURCE_DIR}/src/platform/sdl/icon.cpp
          ${site} 192 512 maskable-192
  DEPENDS ${PROJECT_SOURCE_DIR}/web/icons.py ${PROJECT_SOURCE_DIR}/src/platform/sdl/icon.cpp
  COMMENT "Drawing the page's icons")
# The installed page's screenshots, of the game itself; the service worker
# keeps them out of its cache, and they are no part of what a player loads.
set(site_screenshots ${site}/screenshot-wide.png ${site}/screenshot-phone.png)
add_custom_command(
  OUTPUT ${site_screenshots}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/web/screenshots.py ${DODIRUDA_REPLAY_TOOL} ${data}/pictures ${site}
  DEPENDS ${PROJECT_SOURCE_DIR}/web/screenshots.py ${PROJECT_SOURCE_DIR}/web/icons.py ${DODIRUDA_REPLAY_TOOL} ${data_stamp}
  COMMENT "Taking the installed page's screenshots")
add_custom_target(dodiruda-web-page ALL DEPENDS ${site_page_files} ${site_icons} ${site_screenshots})
add_dependencies(dodiruda-web-page dodiruda-web-data)

# The core, the web backend and the console every backend draws. The rest of
# common/ is for backends on a computer (zlib, POSIX signals): the page has
# its font unpacked at build time and takes no screenshots.
file(GLOB machine_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/machine/*.cpp
     ${PROJECT_SOURCE_DIR}/src/platform/web/*.cpp ${PROJECT_SOURCE_DIR}/src/programs/web_main.cpp)
add_library(dodiruda_web_machine OBJECT ${machine_sources}
  ${PROJECT_SOURCE_DIR}/src/platform/common/console.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/common/console_render.cpp)
target_include_directories(dodiruda_web_machine PRIVATE ${PROJECT_SOURCE_DIR}/src)

set(asyncify_only ${PROJECT_SOURCE_DIR}/src/platform/web/asyncify-only.txt)
add_executable(dodiruda $<TARGET_OBJECTS:dodiruda_web_machine>)
target_link_libraries(dodiruda PRIVATE dodiruda_mainloop dodiruda_cli)
add_dependencies(dodiruda dodiruda-web-data)
set_target_properties(dodiruda PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${site}
                      LINK_DEPENDS "${data_stamp};${asyncify_only}")
target_link_options(dodiruda PRIVATE
  # The game's waits become sleeps of the page: the stack is put aside while
  # the page runs and taken back when the sleep ends. Only the functions
  # that can sleep are made able to (tests/web/asyncify_list.py keeps the
  # list), which takes almost half the size off the code.
  "SHELL:-s ASYNCIFY=1"
  "SHELL:-s ASYNCIFY_IMPORTS=['dodiruda_page_sleep']"
  "SHELL:-s ASYNCIFY_ONLY=@${asyncify_only}"
  "SHELL:-s ASYNCIFY_STACK_SIZE=65536"
  # A fixed heap: the canvas is drawn straight from it, which growing it would break.
  "SHELL:-s INITIAL_MEMORY=33554432"
  # The small allocator: the game allocates little and seldom, and the
  # default one costs several kilobytes of the page's code.
  "SHELL:-s MALLOC=emmalloc"
  "SHELL:-s ENVIRONMENT=web"
  # An ES module whose default export makes the game: the page hands it the
  # page's side of the game (web/main.js), no global is shared.
  "SHELL:-s MODULARIZE=1"
  "SHELL:-s EXPORT_ES6=1"
  # What the page gives the module; the glue for every other option is left out.
  "SHELL:-s INCOMING_MODULE_JS_API=['canvas','arguments','print','printErr','preRun']"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']"
  "SHELL:--preload-file ${data}/pictures@/pictures"
  "SHELL:--preload-file ${data}/font@/font")

# The same game with its functions' names and without Asyncify, whose calls
# tests/web/asyncify_list.py follows to every function that can sleep. It is
# linked without optimising, so that no function is merged into its caller:
# every function the game's link keeps is then one of these, under its name.
add_executable(dodiruda-callgraph $<TARGET_OBJECTS:dodiruda_web_machine>)
target_link_libraries(dodiruda-callgraph PRIVATE dodiruda_mainloop dodiruda_cli)
set_target_properties(dodiruda-callgraph PROPERTIES SUFFIX ".js" OUTPUT_NAME dodiruda
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/callgraph)
target_link_options(dodiruda-callgraph PRIVATE "SHELL:-O0" "SHELL:--profiling-funcs" "SHELL:-s INITIAL_MEMORY=33554432"
                    "SHELL:-s ENVIRONMENT=web")

# Each file of the site also gzip'd beside it, for a server that sends the
# copy to a browser that takes gzip (web/serve.py does): a third of the bytes.
# Zopfli writes the same gzip format about 5% smaller than gzip -9, and the
# same bytes on every build.
find_program(DODIRUDA_ZOPFLI zopfli REQUIRED)
set(site_files ${site_page_files} ${site}/dodiruda.js ${site}/dodiruda.wasm ${site}/dodiruda.data)
set(compressed)
foreach(file ${site_files})
  add_custom_command(OUTPUT ${file}.gz COMMAND ${DODIRUDA_ZOPFLI} --gzip --i15 ${file}
                     DEPENDS ${file} dodiruda dodiruda-web-page)
  list(APPEND compressed ${file}.gz)
endforeach()
add_custom_target(dodiruda-web-compressed ALL DEPENDS ${compressed})

# The service worker, last: its version is made of every other file of the site.
add_custom_command(
  OUTPUT ${site}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/sw.js
          -P ${PROJECT_SOURCE_DIR}/cmake/web_offline.cmake
  DEPENDS dodiruda ${site_page_files} ${site_icons} ${PROJECT_SOURCE_DIR}/web/sw.js
          ${PROJECT_SOURCE_DIR}/cmake/web_offline.cmake
  COMMENT "Stamping the service worker with the site's version")
add_custom_command(OUTPUT ${site}/sw.js.gz COMMAND ${DODIRUDA_ZOPFLI} --gzip --i15 ${site}/sw.js DEPENDS ${site}/sw.js)
add_custom_target(dodiruda-web-offline ALL DEPENDS ${site}/sw.js ${site}/sw.js.gz)
add_dependencies(dodiruda-web-offline dodiruda-web-page)
add_dependencies(dodiruda-web-compressed dodiruda-web-page)
