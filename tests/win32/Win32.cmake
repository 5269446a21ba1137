# Tests of the Windows build, under Wine (tests/win32/run-under-x.sh starts an X server of
# its own and a Wine prefix apart from the one of the headless tests).
set(MORV_WIN32_TESTS ${CMAKE_CURRENT_LIST_DIR})
set(MORV_WINE_X_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix-x)

add_executable(Win32ShellTest ${MORV_WIN32_TESTS}/Win32ShellTest.cpp)
target_include_directories(Win32ShellTest PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(Win32ShellTest PRIVATE morv_win32 GTest::gtest GTest::gtest_main version)
# The programs whose resources it reads.
if(TARGET morv AND TARGET morv-cli)
  target_compile_definitions(Win32ShellTest PRIVATE MORV_PROGRAM="$<TARGET_FILE:morv>"
                             MORV_CLI_PROGRAM="$<TARGET_FILE:morv-cli>" MORV_VERSION="${PROJECT_VERSION}")
  add_dependencies(Win32ShellTest morv morv-cli)
endif()
add_test(NAME Win32ShellTest
         COMMAND bash ${MORV_WIN32_TESTS}/run-under-x.sh ${MORV_WINE_X_PREFIX} ${MORV_WINE}
                 $<TARGET_FILE:Win32ShellTest>)
set_tests_properties(Win32ShellTest PROPERTIES LABELS win32 TIMEOUT 180 RESOURCE_LOCK wine-x)

# The ANSI code page that Wine gives in a locale, for the tests that claim one.
add_executable(CodePage ${MORV_WIN32_TESTS}/CodePage.cpp)
# The locale that Wine runs in for each code page the tests claim: a Japanese Windows (932)
# and a Western European one (1252).
set(MORV_WINE_LOCALE_cp932 ja_JP.UTF-8)
set(MORV_WINE_LOCALE_cp1252 C.UTF-8)

# morv.exe end to end under Wine on Xvfb; a case named CASE-cpNNN runs under that code page.
if(TARGET morv AND TARGET morv_images)
  foreach(case opens elsewhere clipboard keys missing-sheet save-fails utf16 folders-cp932 folders-cp1252)
    set(script_case ${case})
    set(locale C.UTF-8)
    if(case MATCHES "^(.*)-(cp[0-9]+)$")
      set(script_case ${CMAKE_MATCH_1})
      set(locale ${MORV_WINE_LOCALE_${CMAKE_MATCH_2}})
    endif()
    add_test(NAME win32_window_${case}
             COMMAND bash ${MORV_WIN32_TESTS}/window.sh ${script_case} $<TARGET_FILE:morv> ${PROJECT_BINARY_DIR}/Image
                     ${MORV_WINE} ${MORV_WINE_X_PREFIX} ${PROJECT_BINARY_DIR}/e2e-host $<TARGET_FILE:CodePage>)
    set_tests_properties(win32_window_${case} PROPERTIES
                         LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 120 RESOURCE_LOCK wine-x
                         ENVIRONMENT MORV_WINE_LOCALE=${locale})
  endforeach()
endif()

# The installer, made by the installer target before the test runs it.
if(TARGET installer)
  add_test(NAME win32_installer_build COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target installer)
  set_tests_properties(win32_installer_build PROPERTIES LABELS win32 TIMEOUT 300 FIXTURES_SETUP installer)
  add_test(NAME win32_window_installer
           COMMAND bash ${MORV_WIN32_TESTS}/window.sh installer $<TARGET_FILE:morv> ${PROJECT_BINARY_DIR}/Image
                   ${MORV_WINE} ${MORV_WINE_X_PREFIX} ${PROJECT_BINARY_DIR}/e2e-host)
  set_tests_properties(win32_window_installer PROPERTIES
                       LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 180 RESOURCE_LOCK wine-x FIXTURES_REQUIRED installer
                       ENVIRONMENT MORV_SETUP_EXE=${MORV_INSTALLER})
endif()

# The import tables: system DLLs only, and the window's capture of the mouse.
find_program(MORV_OBJDUMP NAMES ${CMAKE_OBJDUMP} x86_64-w64-mingw32-objdump)
if(TARGET morv AND TARGET morv-cli AND MORV_OBJDUMP)
  add_test(NAME win32_imports
           COMMAND bash ${MORV_WIN32_TESTS}/imports.sh ${MORV_OBJDUMP}
                   $<TARGET_FILE:morv>:SetCapture,ReleaseCapture,MessageBoxW,GetModuleFileNameW $<TARGET_FILE:morv-cli>)
  set_tests_properties(win32_imports PROPERTIES LABELS win32 TIMEOUT 60)
endif()

# morv-cli.exe runs its subcommands under Wine, without a display, under either code page;
# given a morv-cli built for this machine, its animation must be the same file.
set(MORV_NATIVE_CLI ${PROJECT_SOURCE_DIR}/build/test/morv-cli CACHE FILEPATH "morv-cli built for this machine")
if(TARGET morv-cli)
  foreach(codepage cp932 cp1252)
    add_test(NAME win32_cli_${codepage}
             COMMAND bash ${MORV_WIN32_TESTS}/cli.sh $<TARGET_FILE:morv-cli> ${CMAKE_CROSSCOMPILING_EMULATOR})
    set_tests_properties(win32_cli_${codepage} PROPERTIES LABELS win32 TIMEOUT 180
                         ENVIRONMENT "MORV_WINE_LOCALE=${MORV_WINE_LOCALE_${codepage}};MORV_CODEPAGE_EXE=$<TARGET_FILE:CodePage>;MORV_NATIVE_CLI=${MORV_NATIVE_CLI}")
  endforeach()
endif()
