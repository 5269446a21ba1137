# The web build's tests: the platform-free suites compiled to WebAssembly and run under Node
# (the emulator of cmake/Web.cmake), reading the real file system as the native suites do;
# and the page itself in headless Chromium.
# -O1 at the link: the code is optimised as the page's is, and the link skips the whole-program
# optimiser, which would take three times as long for every test program.
add_link_options(-sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node -O1)
# morv-cli is not built for the web; the settings file's POSIX cases (links, FIFOs, a full disk
# by rlimit) need a system the page does not have (the page keeps its settings as text); the
# search runs on threads, which a page without cross-origin isolation cannot start.
set(MORV_TESTS_LEFT_OUT SearchCommandTest SearchProgramTest SettingsTest PlacementSearchTest BeamSearchTest
    StudyExportHintTest)

morv_test_folder(field "morv_core")
morv_test_folder(config "morv_core")
morv_test_folder(shell "morv_core")
morv_test_folder(tools "morv_core")
morv_test_folder(sequence "morv_core")
morv_test_folder(board "morv_core")
morv_test_folder(search "morv_core")
morv_test_folder(study "morv_core")
# Under Node a folder without write permission says so to access() but takes the file when the
# tests run as root, so the export's case of a locked folder cannot be told apart here.
add_executable(StudyExportHintTest ${CMAKE_CURRENT_SOURCE_DIR}/study/StudyExportHintTest.cpp)
target_include_directories(StudyExportHintTest PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(StudyExportHintTest PRIVATE morv_core GTest::gtest GTest::gmock GTest::gtest_main)
target_compile_definitions(StudyExportHintTest PRIVATE MORV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                                       MORV_BINARY_DIR="${PROJECT_BINARY_DIR}")
add_test(NAME StudyExportHintTest
         COMMAND StudyExportHintTest --gtest_filter=-Export.WhereNothingCanBeWrittenTheWindowSaysWhyAndKeepsWhatIsThere)
set_tests_properties(StudyExportHintTest PROPERTIES LABELS study TIMEOUT 300)
# Of the picture files, only the bitmap reader is built for the web.
set(MORV_TESTS_ONLY "^Bitmap")
morv_test_folder(picture "morv_core")
unset(MORV_TESTS_ONLY)
# The platform-free parts of the web shell.
morv_test_folder(web "morv_web")

# The page in headless Chromium, against pictures of a morv-cli built for this machine (the
# build of test.sh's first stage, unless told otherwise). The driver speaks the DevTools
# protocol through Debian's python3-websocket, so it needs Debian's own Python.
set(MORV_NATIVE_CLI ${PROJECT_SOURCE_DIR}/build/test/morv-cli CACHE FILEPATH "morv-cli built for this machine")
find_program(MORV_PAGE_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(MORV_PAGE_PYTHON)
  add_test(NAME web_page COMMAND ${MORV_PAGE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/web/PageTest.py
           ${PROJECT_BINARY_DIR}/site ${MORV_NATIVE_CLI})
  set_tests_properties(web_page PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
