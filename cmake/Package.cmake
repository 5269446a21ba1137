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

# The installer: `cmake --build BUILD --target installer` makes morv-0.65-win64-setup.exe
# (cmake/morv.nsi) from the files of the archive, stripped as there.
find_program(MORV_MAKENSIS makensis)
if(MORV_MAKENSIS AND TARGET morv AND TARGET morv-cli AND TARGET morv_images)
  set(MORV_INSTALLER ${CMAKE_BINARY_DIR}/morv-${PROJECT_VERSION}-win64-setup.exe)
  set(MORV_INSTALLER_STAGE ${CMAKE_BINARY_DIR}/installer-stage)
  add_custom_command(
    OUTPUT ${MORV_INSTALLER}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${MORV_INSTALLER_STAGE}
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${MORV_INSTALLER_STAGE} --strip
    COMMAND ${MORV_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DSTAGE=${MORV_INSTALLER_STAGE}
            -DICON=${CMAKE_CURRENT_SOURCE_DIR}/resources/morv.ico -DOUTFILE=${MORV_INSTALLER}
            ${CMAKE_CURRENT_SOURCE_DIR}/cmake/morv.nsi
    DEPENDS morv morv-cli morv_images ${CMAKE_CURRENT_SOURCE_DIR}/cmake/morv.nsi
            ${CMAKE_CURRENT_SOURCE_DIR}/README.md
    COMMENT "Making the installer ${MORV_INSTALLER}"
    VERBATIM)
  add_custom_target(installer DEPENDS ${MORV_INSTALLER})
endif()
