# The web build's tests: the platform-free suites compiled to WebAssembly and run under Node
# (the emulator of cmake/Web.cmake), reading the real file system as the native suites do;
# and the page itself in headless Chromium.
add_link_options(-sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)
# morv-cli is not built for the web; the settings file's POSIX cases (links, FIFOs, a full disk
# by rlimit) need a system the page does not have (the page keeps its settings as text); the
# search runs on threads, which a page without cross-origin isolation cannot start.
set(MORV_TESTS_LEFT_OUT SearchCommandTest SettingsTest PlacementSearchTest)

morv_test_folder(field "morv_core")
morv_test_folder(config "morv_core")
morv_test_folder(shell "morv_core")
morv_test_folder(tools "morv_core")
morv_test_folder(sequence "morv_core")
morv_test_folder(board "morv_core")
morv_test_folder(search "morv_core")
