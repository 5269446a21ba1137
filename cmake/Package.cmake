# The Windows archive: `cpack -G ZIP` in a Windows build folder makes morv-0.65-win64.zip,
# a folder of that name holding morv.exe, morv-cli.exe, Image/NuboDefault.bmp and the README.
# The programs need nothing else: they are linked statically and keep their settings file
# beside themselves.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md DESTINATION ${MORV_PROGRAM_DIR})

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME morv)
set(CPACK_PACKAGE_VENDOR MORV)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME morv-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)  # the debugging information stays in the build folder
include(CPack)
