# Installing MORV, and the parts of a Windows build that only the build system knows.
#
# On Linux the program keeps its pictures (and its settings file) beside itself, so the
# program and Image/ go together into <prefix>/lib/morv/, with a link <prefix>/bin/morv for
# the command line and the desktop's menu entry and icon in share/.

set(MORV_RESOURCES ${CMAKE_CURRENT_SOURCE_DIR}/resources)

if(WIN32 AND TARGET morv)
  # The icon group "RES_ICON", the manifest (the "asInvoker" level, aware of each
  # monitor's DPI) and the version.
  if(EXISTS ${MORV_RESOURCES}/morv.rc)
    target_sources(morv PRIVATE ${MORV_RESOURCES}/morv.rc)
  endif()
  set_target_properties(morv PROPERTIES WIN32_EXECUTABLE ON)
  # morv-cli.exe: the icon, the manifest and the same version.
  if(TARGET morv-cli AND EXISTS ${MORV_RESOURCES}/morv-cli.rc)
    target_sources(morv-cli PRIVATE ${MORV_RESOURCES}/morv-cli.rc)
  endif()
  if(TARGET SDL2::SDL2main)
    target_link_libraries(morv PRIVATE SDL2::SDL2main)
  endif()
endif()

if(WIN32)
  set(MORV_PROGRAM_DIR .)
else()
  include(GNUInstallDirs)
  set(MORV_PROGRAM_DIR lib/morv)
endif()

set(MORV_PROGRAMS)
foreach(program morv morv-cli)
  if(TARGET ${program})
    list(APPEND MORV_PROGRAMS ${program})
  endif()
endforeach()
if(MORV_PROGRAMS)
  install(TARGETS ${MORV_PROGRAMS} RUNTIME DESTINATION ${MORV_PROGRAM_DIR})
endif()

# The sprite sheet and the icon that the build draws into <build>/Image. A Windows program
# takes its icon from its resources, so there the sheet goes alone.
if(WIN32)
  set(MORV_INSTALLED_IMAGES NuboDefault.bmp)
else()
  set(MORV_INSTALLED_IMAGES "*.bmp")
endif()
install(DIRECTORY ${CMAKE_BINARY_DIR}/Image/ DESTINATION ${MORV_PROGRAM_DIR}/Image OPTIONAL
        FILES_MATCHING PATTERN ${MORV_INSTALLED_IMAGES})

if(NOT WIN32)
  foreach(program ${MORV_PROGRAMS})
    install(CODE "
      set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${program}\")
      file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
      file(REMOVE \"\${link}\")
      file(CREATE_LINK \"../${MORV_PROGRAM_DIR}/${program}\" \"\${link}\" SYMBOLIC)
      message(STATUS \"Installing: \${link} -> ../${MORV_PROGRAM_DIR}/${program}\")")
  endforeach()
  if(EXISTS ${MORV_RESOURCES}/morv.desktop)
    install(FILES ${MORV_RESOURCES}/morv.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  endif()
  if(EXISTS ${MORV_RESOURCES}/morv.png)
    install(FILES ${MORV_RESOURCES}/morv.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
  endif()
endif()
