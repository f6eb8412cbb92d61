# Tests through the real OpenAL Soft mixer, rendering into memory with its loopback device.
add_executable(tracker_sound_tests
  tests/sound/AlAudioTest.cpp
  tests/sound/DemoSongSoundTest.cpp
  tests/sound/EngineSoundTest.cpp
  tests/sound/LiveSoundTest.cpp
  tests/export/ExportSoundTest.cpp
  tools/songs/DemoSong.cpp
)
target_include_directories(tracker_sound_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(tracker_sound_tests PRIVATE tracker_app tracker_devices GTest::gtest_main)
target_compile_definitions(tracker_sound_tests PRIVATE TRACKER_RUN_DIR="${TRACKER_RUN_DIR}")
add_dependencies(tracker_sound_tests tracker_assets)
gtest_discover_tests(tracker_sound_tests DISCOVERY_MODE PRE_TEST PROPERTIES LABELS integration)
