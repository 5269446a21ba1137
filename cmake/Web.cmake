# The browser build, made with Emscripten:
#   emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release && cmake --build build/web
# Its own set of targets: the platform-free core, the web shell and the page in site/, and
# the suites that need no platform, run under Node. No SDL and no morv-cli: Emscripten's
# toolchain looks packages up only in its own sysroot, and its SDL port would be downloaded.

# Emscripten's optimizer runs under Node and needs Debian's acorn, which lives there.
set(MORV_NODE_PATH /usr/share/nodejs)
set(ENV{NODE_PATH} ${MORV_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${MORV_NODE_PATH})
# Node 20's fetch cannot read a file path, which Emscripten's loader would try for the .wasm.
find_program(MORV_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${MORV_NODE} --no-experimental-fetch)

# The game throws (allocation failures, which the frame loop reports); WebAssembly's own
# exceptions cost less than the JavaScript-based ones.
add_compile_options(-fwasm-exceptions -msimd128 -mbulk-memory)
add_link_options(-fwasm-exceptions -msimd128 -mbulk-memory -sALLOW_MEMORY_GROWTH=1)

set(SRC ${CMAKE_CURRENT_SOURCE_DIR}/src)

# Everything without a platform header, in one library: the rules, the compact engine, the
# configuration, the screen and input, the game and its tools, the search, the study's
# additions with the picture writers and the headless game of morv-cli that its exports use
# (the program morv-cli itself is not built). The names the suites link against stand for it.
file(GLOB MORV_CORE_SOURCES CONFIGURE_DEPENDS
  ${SRC}/field/*.cpp ${SRC}/board/*.cpp ${SRC}/config/*.cpp ${SRC}/shell/*.cpp ${SRC}/sequence/*.cpp
  ${SRC}/tools/*.cpp ${SRC}/search/*.cpp ${SRC}/study/*.cpp ${SRC}/picture/*.cpp ${SRC}/cli/*.cpp)
list(FILTER MORV_CORE_SOURCES EXCLUDE REGEX "/cli/([A-Za-z]*Main|NoAnimate)\\.cpp$")
add_library(morv_core STATIC ${MORV_CORE_SOURCES})
target_include_directories(morv_core PUBLIC ${SRC})
# PNGs through stb_image_write, header-only, from the build machine's /usr/include: copied alone
# into the build folder, so that the host's C library headers never reach the compiler.
find_path(MORV_HOST_STB stb/stb_image_write.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${MORV_HOST_STB}/stb DESTINATION ${CMAKE_BINARY_DIR}/host-headers)
target_include_directories(morv_core SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/host-headers)
foreach(name morv_rules morv_board morv_config morv_screen morv_game morv_search morv_share morv_bitmap
             morv_picture morv_cli morv_study)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE morv_core)
endforeach()

# The sprite sheet, drawn by a morv-art built for this machine, as the Windows cross build does.
include(${CMAKE_CURRENT_LIST_DIR}/Art.cmake)
morv_host_art()
morv_images()

# The web shell and the page: site/ holds everything a static host serves.
set(MORV_SITE ${CMAKE_BINARY_DIR}/site)
file(GLOB MORV_WEB_SOURCES CONFIGURE_DEPENDS ${SRC}/shell/web/*.cpp)
list(FILTER MORV_WEB_SOURCES EXCLUDE REGEX "/WebMain\\.cpp$")
add_library(morv_web STATIC ${MORV_WEB_SOURCES})
target_link_libraries(morv_web PUBLIC morv_core)
add_executable(morv ${SRC}/shell/web/WebMain.cpp)
target_link_libraries(morv PRIVATE morv_web)
set_target_properties(morv PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MORV_SITE} SUFFIX .js)
# No main: the page's script starts the program once the sheet and the stored files are in.
target_link_options(morv PRIVATE --no-entry -sENVIRONMENT=web -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString -sINITIAL_MEMORY=33554432)
set(MORV_PAGE_FILES index.html page.js)
set(MORV_SITE_FILES)
foreach(file ${MORV_PAGE_FILES})
  add_custom_command(OUTPUT ${MORV_SITE}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${SRC}/shell/web/${file} ${MORV_SITE}/${file}
    DEPENDS ${SRC}/shell/web/${file})
  list(APPEND MORV_SITE_FILES ${MORV_SITE}/${file})
endforeach()
add_custom_command(OUTPUT ${MORV_SITE}/Image/NuboDefault.bmp ${MORV_SITE}/Image/morv-icon.bmp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MORV_SITE}/Image
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/Image/NuboDefault.bmp ${CMAKE_BINARY_DIR}/Image/morv-icon.bmp
          ${MORV_SITE}/Image/
  DEPENDS ${CMAKE_BINARY_DIR}/Image/NuboDefault.bmp ${CMAKE_BINARY_DIR}/Image/morv-icon.bmp)
add_custom_target(morv_site ALL DEPENDS ${MORV_SITE_FILES} ${MORV_SITE}/Image/NuboDefault.bmp)
add_dependencies(morv_site morv)

if(MORV_TESTS)
  # GoogleTest for the target, from the sources of Debian's googletest package, with its own
  # warning settings.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  get_directory_property(morv_options COMPILE_OPTIONS)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "-fwasm-exceptions")
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${morv_options}")
  enable_testing()
  add_subdirectory(tests)
endif()
