# The font and button images, drawn by the project's own generator at build time.
add_executable(tracker_image_generator
  tools/images/CellFontGlyphs.cpp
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
