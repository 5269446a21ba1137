# Tests that run the built morv-cli.
if(TARGET morv-cli)
  add_executable(CliProgramTest ${CMAKE_CURRENT_LIST_DIR}/CliProgramTest.cpp)
  target_link_libraries(CliProgramTest PRIVATE GTest::gtest GTest::gtest_main)
  target_compile_definitions(CliProgramTest PRIVATE MORV_CLI="$<TARGET_FILE:morv-cli>")
  add_dependencies(CliProgramTest morv-cli)
  if(TARGET morv_images)
    add_dependencies(CliProgramTest morv_images)
  endif()
  gtest_discover_tests(CliProgramTest DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS cli ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endif()
