# Generators of the data files the program loads; they run at build time and write into the run folder.
# Each generator's file appends its outputs to TRACKER_ASSET_FILES.
file(MAKE_DIRECTORY "${TRACKER_DATA_DIR}/songs")
set(TRACKER_ASSET_FILES)
include(tools/waves/Waves.cmake OPTIONAL)
include(tools/images/Images.cmake OPTIONAL)
include(tools/songs/Songs.cmake OPTIONAL)
add_custom_target(tracker_assets ALL DEPENDS ${TRACKER_ASSET_FILES})
