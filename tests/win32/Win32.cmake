# Tests of the Windows build, under Wine (tests/win32/run-under-x.sh starts an X server of
# its own and a Wine prefix apart from the one of the headless tests).
set(MORV_WIN32_TESTS ${CMAKE_CURRENT_LIST_DIR})
set(MORV_WINE_X_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix-x)

add_executable(Win32ShellTest ${MORV_WIN32_TESTS}/Win32ShellTest.cpp)
target_include_directories(Win32ShellTest PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(Win32ShellTest PRIVATE morv_win32 GTest::gtest GTest::gtest_main)
add_test(NAME Win32ShellTest
         COMMAND bash ${MORV_WIN32_TESTS}/run-under-x.sh ${MORV_WINE_X_PREFIX} ${MORV_WINE}
                 $<TARGET_FILE:Win32ShellTest>)
set_tests_properties(Win32ShellTest PROPERTIES LABELS win32 TIMEOUT 180 RESOURCE_LOCK wine-x)

# morv.exe end to end under Wine on Xvfb.
if(TARGET morv AND TARGET morv_images)
  foreach(case opens elsewhere clipboard keys missing-sheet)
    add_test(NAME win32_window_${case}
             COMMAND bash ${MORV_WIN32_TESTS}/window.sh ${case} $<TARGET_FILE:morv> ${PROJECT_BINARY_DIR}/Image
                     ${MORV_WINE} ${MORV_WINE_X_PREFIX} ${PROJECT_BINARY_DIR}/e2e-host)
    set_tests_properties(win32_window_${case} PROPERTIES
                         LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 120 RESOURCE_LOCK wine-x)
  endforeach()
endif()

# The import tables: system DLLs only.
find_program(MORV_OBJDUMP NAMES ${CMAKE_OBJDUMP} x86_64-w64-mingw32-objdump)
if(TARGET morv AND TARGET morv-cli AND MORV_OBJDUMP)
  add_test(NAME win32_imports
           COMMAND bash ${MORV_WIN32_TESTS}/imports.sh ${MORV_OBJDUMP} $<TARGET_FILE:morv> $<TARGET_FILE:morv-cli>)
  set_tests_properties(win32_imports PROPERTIES LABELS win32 TIMEOUT 60)
endif()

# morv-cli.exe runs its subcommands under Wine, without a display; "render" is not built in.
if(TARGET morv-cli)
  add_test(NAME win32_cli COMMAND bash ${MORV_WIN32_TESTS}/cli.sh $<TARGET_FILE:morv-cli> ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_tests_properties(win32_cli PROPERTIES LABELS win32 TIMEOUT 120)
endif()
