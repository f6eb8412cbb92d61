# The demo song, installed into the songs folder when no file of its name is there. The stamp lives in the
# build tree: a clean build runs the installer again, which leaves an existing song file alone.
add_executable(tracker_demo_song tools/songs/SongGen.cpp tools/songs/DemoSong.cpp)
target_include_directories(tracker_demo_song PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(tracker_demo_song PRIVATE tracker_app)

set(TRACKER_DEMO_SONG_STAMP "${CMAKE_BINARY_DIR}/demo-song.stamp")
add_custom_command(
  OUTPUT "${TRACKER_DEMO_SONG_STAMP}"
  COMMAND tracker_demo_song "${TRACKER_DATA_DIR}/songs"
  COMMAND ${CMAKE_COMMAND} -E touch "${TRACKER_DEMO_SONG_STAMP}"
  DEPENDS tracker_demo_song
  COMMENT "Installing the demo song"
  VERBATIM)
list(APPEND TRACKER_ASSET_FILES "${TRACKER_DEMO_SONG_STAMP}")
