# The sprite sheet and the icon, drawn by morv-art into Image/ beside the programs.

# morv_host_art(): morv-art built for the build machine (art/CMakeLists.txt), for a cross build
# whose own programs cannot run where it is built; sets MORV_ART_COMMAND and MORV_ART_DEPENDS.
macro(morv_host_art)
  include(ExternalProject)
  set(MORV_HOST_ART ${CMAKE_BINARY_DIR}/host-art/morv-art)
  ExternalProject_Add(morv_host_art
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/art
    BINARY_DIR ${CMAKE_BINARY_DIR}/host-art
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DMORV_WERROR=${MORV_WERROR}
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${MORV_HOST_ART}
    BUILD_ALWAYS ON  # its sources under src/ change without this build knowing
    USES_TERMINAL_BUILD OFF)
  set(MORV_ART_COMMAND ${MORV_HOST_ART})
  set(MORV_ART_DEPENDS morv_host_art ${MORV_HOST_ART})
endmacro()

# morv_images(): the target morv_images, which draws the art with MORV_ART_COMMAND.
function(morv_images)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/Image/NuboDefault.bmp ${CMAKE_BINARY_DIR}/Image/morv-icon.bmp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/Image
    COMMAND ${MORV_ART_COMMAND} --out ${CMAKE_BINARY_DIR}/Image
    DEPENDS ${MORV_ART_DEPENDS}
    COMMENT "Drawing the sprite sheet and the icon")
  add_custom_target(morv_images ALL
    DEPENDS ${CMAKE_BINARY_DIR}/Image/NuboDefault.bmp ${CMAKE_BINARY_DIR}/Image/morv-icon.bmp)
endfunction()
