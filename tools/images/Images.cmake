# The font and button images, drawn by the project's own generator at build time, and the program's icon.
add_executable(tracker_image_generator
  tools/images/CellFontGlyphs.cpp
  tools/images/IconPicture.cpp
  tools/images/ImagePictures.cpp
  tools/images/MakeImages.cpp
)
target_include_directories(tracker_image_generator PRIVATE ${CMAKE_SOURCE_DIR})

set(TRACKER_IMAGE_FILES
  "${TRACKER_DATA_DIR}/tilufont.png"
  "${TRACKER_DATA_DIR}/tilu_font.png"
  "${TRACKER_DATA_DIR}/button1.png"
)
add_custom_command(
  OUTPUT ${TRACKER_IMAGE_FILES}
  COMMAND tracker_image_generator "${TRACKER_DATA_DIR}"
  DEPENDS tracker_image_generator
  COMMENT "Drawing the font and button images"
  VERBATIM)
list(APPEND TRACKER_ASSET_FILES ${TRACKER_IMAGE_FILES})

# The icon at the sizes a desktop's icon theme asks for; packaging/Install.cmake installs each as
# share/icons/hicolor/<size>x<size>/apps/vonq-tracker.png. The program itself does not load them.
set(TRACKER_ICON_SIZES 16 24 32 48 64 128 256)
set(TRACKER_ICON_FOLDER "${CMAKE_BINARY_DIR}/icons")
set(icon_files)
set(icon_commands)
foreach(size IN LISTS TRACKER_ICON_SIZES)
  list(APPEND icon_files "${TRACKER_ICON_FOLDER}/vonq-tracker-${size}.png")
  list(APPEND icon_commands COMMAND tracker_image_generator --icon ${size}
                                    "${TRACKER_ICON_FOLDER}/vonq-tracker-${size}.png")
endforeach()
add_custom_command(
  OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${TRACKER_ICON_FOLDER}"
  ${icon_commands}
  DEPENDS tracker_image_generator
  COMMENT "Drawing the icon"
  VERBATIM)
add_custom_target(tracker_icons ALL DEPENDS ${icon_files})
