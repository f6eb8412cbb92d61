find_package(GTest REQUIRED)
include(GoogleTest)

# Unit tests: the application and the device-free platform code against fakes. No window, no sound.
add_executable(tracker_tests
  tests/core/ClicksTest.cpp
  tests/core/SongModelTest.cpp
  tests/core/TransportTest.cpp
  tests/editor/EditorBadInputTest.cpp
  tests/editor/NotePreviewTest.cpp
  tests/editor/PatternEditingTest.cpp
  tests/editor/TextEntryTest.cpp
  tests/editor/TrackClipboardTest.cpp
  tests/engine/SequencerTest.cpp
  tests/engine/TickAllocationTest.cpp
  tests/engine/VoiceSynthTest.cpp
  tests/engine/WaveSetTest.cpp
  tests/fakes/AllocationCounter.cpp
  tests/files/SongCommandsTest.cpp
  tests/files/SongFileTest.cpp
  tests/platform/DialogTextTest.cpp
  tests/platform/FileStreamTest.cpp
  tests/platform/FrameLoopTest.cpp
  tests/platform/GlRendererTest.cpp
  tests/platform/GraphicsTest.cpp
  tests/platform/InputDeviceTest.cpp
  tests/platform/PathsTest.cpp
  tests/platform/RuntimeTest.cpp
  tests/platform/SoundFileReaderTest.cpp
  tests/platform/TextFileTest.cpp
  tests/screen/FontTest.cpp
  tests/screen/MetersTest.cpp
  tests/screen/PatternGridTest.cpp
  tests/screen/RenderAllocationTest.cpp
  tests/screen/ScreenTest.cpp
  tests/tools/DemoSongTest.cpp
  tests/tools/WaveShapesTest.cpp
  tools/songs/DemoSong.cpp
  tools/waves/WaveShapes.cpp
)
target_include_directories(tracker_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(tracker_tests PRIVATE tracker_app GTest::gtest_main)
gtest_discover_tests(tracker_tests DISCOVERY_MODE PRE_TEST PROPERTIES LABELS unit)

include(tests/fuzz/Fuzz.cmake)

if(TRACKER_BUILD_DEVICES)
  include(tests/gl/Gl.cmake)
  include(tests/e2e/E2e.cmake)
  include(tests/sound/Sound.cmake)

  # The real GTK requesters, answered with xdotool under the test's X server.
  add_executable(tracker_dialog_tests tests/platform/GtkDialogsTest.cpp)
  target_include_directories(tracker_dialog_tests PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(tracker_dialog_tests PRIVATE tracker_devices GTest::gtest_main)
  gtest_discover_tests(tracker_dialog_tests DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS integration RUN_SERIAL TRUE TIMEOUT 120)
endif()
