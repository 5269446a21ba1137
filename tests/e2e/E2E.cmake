# End-to-end tests of the real window under Xvfb (tests/e2e/window.sh starts the X server).
# They need the program, the sprite sheet that the build draws, X11 for the helper that
# closes the window as a window manager would, and the helper that reads the screenshots.
find_package(X11)
if(TARGET morv AND TARGET morv_images AND X11_FOUND AND NOT WIN32)
  add_executable(morv-e2e-close ${CMAKE_CURRENT_LIST_DIR}/CloseWindow.cpp)
  target_link_libraries(morv-e2e-close PRIVATE X11::X11)
  add_executable(morv-e2e-cells ${CMAKE_CURRENT_LIST_DIR}/CheckCells.cpp)

  foreach(case opens elsewhere clipboard keys big-icon)
    add_test(NAME e2e_window_${case}
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window.sh ${case} $<TARGET_FILE:morv>
                     ${PROJECT_BINARY_DIR}/Image $<TARGET_FILE:morv-e2e-close>
                     $<TARGET_FILE:morv-e2e-cells>)
    # One X server at a time: parallel xvfb-run -a can pick the same display number.
    set_tests_properties(e2e_window_${case} PROPERTIES
                         LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 120 RESOURCE_LOCK xvfb)
  endforeach()
endif()

# The program without a window: a missing sprite sheet, or a FIFO in its place, is reported
# on standard error under the headless driver, the settings are still written, and the exit
# code is 0.
if(TARGET morv AND NOT WIN32)
  add_test(NAME e2e_headless_missing_sheet
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/missing-sheet.sh $<TARGET_FILE:morv>)
  set_tests_properties(e2e_headless_missing_sheet PROPERTIES LABELS e2e TIMEOUT 60)
endif()

# The program where no display answers: the window cannot be created, so exit code 1 and
# the message on standard error, instead of SDL's invisible fallback driver.
if(TARGET morv AND NOT WIN32)
  add_test(NAME e2e_no_display COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/no-display.sh $<TARGET_FILE:morv>)
  set_tests_properties(e2e_no_display PROPERTIES LABELS e2e TIMEOUT 60)
endif()

# Installing into a fresh folder, and starting the installed program through its link.
if(TARGET morv AND TARGET morv_images AND NOT WIN32)
  add_test(NAME e2e_install COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(e2e_install PROPERTIES LABELS e2e TIMEOUT 60)
endif()

# The study additions in the real window: queue edit, share text, F5 against render, hint.
if(TARGET morv AND TARGET morv-cli AND TARGET morv_images AND X11_FOUND AND NOT WIN32)
  add_test(NAME e2e_window_study
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/study.sh $<TARGET_FILE:morv> $<TARGET_FILE:morv-cli>
                   ${PROJECT_BINARY_DIR}/Image $<TARGET_FILE:morv-e2e-close> $<TARGET_FILE:morv-e2e-cells>)
  set_tests_properties(e2e_window_study PROPERTIES
                       LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 120 RESOURCE_LOCK xvfb)
endif()
