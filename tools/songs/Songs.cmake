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

# The demo song as `make install` and the package ship it: written afresh into the build tree, never the copy
# in the run folder's songs, which the user may have changed. The name is kDemoSongFileName (DemoSong.h).
set(TRACKER_SHIPPED_SONGS_FOLDER "${CMAKE_BINARY_DIR}/shipped-songs")
set(TRACKER_SHIPPED_DEMO_SONG "${TRACKER_SHIPPED_SONGS_FOLDER}/vonq-demo.dat")
add_custom_command(
  OUTPUT "${TRACKER_SHIPPED_DEMO_SONG}"
  COMMAND ${CMAKE_COMMAND} -E rm -f "${TRACKER_SHIPPED_DEMO_SONG}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${TRACKER_SHIPPED_SONGS_FOLDER}"
  COMMAND tracker_demo_song "${TRACKER_SHIPPED_SONGS_FOLDER}"
  DEPENDS tracker_demo_song
  COMMENT "Writing the demo song to ship"
  VERBATIM)
add_custom_target(tracker_shipped_song ALL DEPENDS "${TRACKER_SHIPPED_DEMO_SONG}")
