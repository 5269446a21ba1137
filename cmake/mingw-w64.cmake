# Cross-building MORV for 64-bit Windows with Debian's mingw-w64 compilers:
#   cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The compilers of the POSIX thread model, which GoogleTest's std::mutex needs. Programs and
# tests are linked statically, so that they import only system DLLs, and run here under Wine:
# every test, and the build's own helper programs, start through cmake/wine-run.sh with a
# Wine prefix of their own inside the build folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MORV_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MORV_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MORV_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MORV_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${MORV_MINGW_PREFIX}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${MORV_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No runtime DLLs beside the programs: libstdc++, libgcc and the threads go into each one.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(MORV_WINE /usr/lib/wine/wine64 CACHE FILEPATH "Wine's 64-bit loader")
# With no display: the unit tests and the build's helpers need none, and Wine's desktop
# process stays bound to the display it first saw. The tests that need one start their own
# (tests/win32/run-under-x.sh) with another prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR
    env -u DISPLAY -u WAYLAND_DISPLAY ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wine-prefix ${MORV_WINE})
