find_package(GTest REQUIRED)
include(GoogleTest)

# Unit tests: the application and the device-free platform code against fakes. No window, no sound.
# One program per layer, named after it.
function(tracker_unit_tests name)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE tracker_app GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS unit)
endfunction()

tracker_unit_tests(tracker_core_tests
  tests/core/ClicksTest.cpp
  tests/core/KeyTableTest.cpp
  tests/core/SongModelTest.cpp
  tests/core/UndoHistoryTest.cpp
  tests/core/TrackerTest.cpp
  tests/core/TransportTest.cpp
)
# The key table is checked against the keys the sources read and against the README.
target_compile_definitions(tracker_core_tests PRIVATE TRACKER_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
tracker_unit_tests(tracker_editor_tests
  tests/editor/EditorBadInputTest.cpp
  tests/editor/InputBurstTest.cpp
  tests/editor/KeyCommandsTest.cpp
  tests/editor/NotePreviewTest.cpp
  tests/editor/PatternEditingTest.cpp
  tests/editor/BlockEditingTest.cpp
  tests/editor/BlockKeysTest.cpp
  tests/editor/TextEntryTest.cpp
  tests/editor/TrackClipboardTest.cpp
  tests/editor/UndoStepsTest.cpp
)
tracker_unit_tests(tracker_engine_tests
  tests/engine/SequencerTest.cpp
  tests/engine/TickedStreamTest.cpp
  tests/engine/TickAllocationTest.cpp
  tests/engine/VoiceSynthTest.cpp
  tests/engine/WaveSetTest.cpp
  tests/fakes/AllocationCounter.cpp
)
tracker_unit_tests(tracker_export_tests
  tests/export/CommandLineTest.cpp
  tests/export/F3ExportTest.cpp
  tests/export/WavFileTest.cpp
)
# The command line and the render command live beside main(), outside the application's layers.
target_link_libraries(tracker_export_tests PRIVATE tracker_commandline)
# The table of command-line options is checked against the README and the manual page.
target_compile_definitions(tracker_export_tests PRIVATE TRACKER_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
tracker_unit_tests(tracker_files_tests
  tests/files/SafeSaveTest.cpp
  tests/files/RecoveryTest.cpp
  tests/files/SettingsTest.cpp
  tests/files/SongCommandsTest.cpp
  tests/files/SongFileTest.cpp
  tests/files/UnsavedChangesTest.cpp
)
tracker_unit_tests(tracker_platform_tests
  tests/platform/DialogTextTest.cpp
  tests/platform/DrawListTest.cpp
  tests/platform/FrameLoopTest.cpp
  tests/platform/GlRendererTest.cpp
  tests/platform/GraphicsTest.cpp
  tests/platform/InputStateTest.cpp
  tests/platform/PathsTest.cpp
  tests/platform/RegularFileTest.cpp
  tests/platform/RuntimeTest.cpp
  tests/platform/SoundFileReaderTest.cpp
  tests/platform/TextFileTest.cpp
  tests/platform/UserFoldersTest.cpp
  tests/platform/WindowZoomTest.cpp
)
tracker_unit_tests(tracker_screen_tests
  tests/fakes/AllocationCounter.cpp
  tests/screen/FontTest.cpp
  tests/screen/KeyListTest.cpp
  tests/screen/MetersTest.cpp
  tests/screen/PatternGridTest.cpp
  tests/screen/RenderAllocationTest.cpp
  tests/screen/ScreenTest.cpp
  tests/screen/UnsavedMarkTest.cpp
)
tracker_unit_tests(tracker_tools_tests
  tests/tools/DemoSongTest.cpp
  tests/tools/IconPictureTest.cpp
  tests/tools/WaveShapesTest.cpp
  tools/images/CellFontGlyphs.cpp
  tools/images/IconPicture.cpp
  tools/songs/DemoSong.cpp
  tools/waves/WaveShapes.cpp
)

# The fuzzer carries its own sanitizers and runs from the plain build; the sanitizer build leaves it out.
if(NOT TRACKER_SANITIZE)
  include(tests/fuzz/Fuzz.cmake)
endif()

if(TRACKER_BUILD_DEVICES)
  include(tests/gl/Gl.cmake)
  # The image decoder belongs to the devices: its tests join the program that links them.
  target_sources(tracker_gl_tests PRIVATE tests/platform/ImageDataTest.cpp)
  include(tests/e2e/E2e.cmake)
  include(tests/sound/Sound.cmake)

  # The real GTK requesters, answered with xdotool under the test's X server.
  add_executable(tracker_dialog_tests tests/platform/DialogsModuleTest.cpp tests/platform/GtkDialogsTest.cpp)
  target_include_directories(tracker_dialog_tests PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(tracker_dialog_tests PRIVATE tracker_devices PkgConfig::GTK3 GTest::gtest_main)
  # In the sanitizer build GTK's allocations get full stacks (the fast unwinder stops at the first frame of a
  # library built without frame pointers), so that the leak suppressions can tell GTK's own from ours.
  set(dialog_test_environment)
  if(TRACKER_SANITIZE)
    set(dialog_test_environment ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0")
  endif()
  gtest_discover_tests(tracker_dialog_tests DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS integration RUN_SERIAL TRUE TIMEOUT 120 ${dialog_test_environment})

  include(tests/install/Install.cmake)
endif()

# The structure the build does not enforce by itself: no mutable state outside the Tracker, and the
# machine's libraries only behind the devices.
add_test(NAME Structure.NoMutableGlobalsInTheApplication
         COMMAND "${CMAKE_SOURCE_DIR}/tests/structure/check-no-mutable-globals.sh"
                 $<TARGET_FILE:tracker_core> $<TARGET_FILE:tracker_engine> $<TARGET_FILE:tracker_files>
                 $<TARGET_FILE:tracker_screen> $<TARGET_FILE:tracker_editor> $<TARGET_FILE:tracker_app>
                 $<TARGET_FILE:tracker_export>)
add_test(NAME Structure.SystemHeadersOnlyInDevices
         COMMAND "${CMAKE_SOURCE_DIR}/tests/structure/check-system-headers.sh" "${CMAKE_SOURCE_DIR}")
set_tests_properties(Structure.NoMutableGlobalsInTheApplication Structure.SystemHeadersOnlyInDevices
                     PROPERTIES LABELS unit)
