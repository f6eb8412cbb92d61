# One static library per layer. A layer sees only the headers of the layers it links: each layer publishes
# its folder (or files) through an include tree of its own under the build folder, so an include that
# reaches into a layer it may not use fails to compile.
#
#   tracker_layer(NAME <target> PUBLISH <folder or file>... SOURCES <file>... [LINKS <target>...])
function(tracker_layer)
  cmake_parse_arguments(LAYER "" "NAME" "PUBLISH;SOURCES;LINKS" ${ARGN})
  set(tree "${CMAKE_BINARY_DIR}/layers/${LAYER_NAME}")
  foreach(path IN LISTS LAYER_PUBLISH)
    get_filename_component(parent "${tree}/${path}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${path}" "${tree}/${path}" SYMBOLIC)
  endforeach()
  add_library(${LAYER_NAME} STATIC ${LAYER_SOURCES})
  target_include_directories(${LAYER_NAME} PUBLIC "${tree}")
  if(LAYER_LINKS)
    target_link_libraries(${LAYER_NAME} PUBLIC ${LAYER_LINKS})
  endif()
endfunction()
