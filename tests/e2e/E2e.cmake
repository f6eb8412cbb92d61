# Tests that run the real vonq-tracker under the X server of the test run (DISPLAY must be set).
find_package(X11 REQUIRED)
add_executable(tracker_e2e_tests
  tests/e2e/BlockEditingE2eTest.cpp
  tests/e2e/EditorE2eTest.cpp
  tests/e2e/EndingsE2eTest.cpp
  tests/e2e/FrameCheckE2eTest.cpp
  tests/e2e/ExportE2eTest.cpp
  tests/e2e/HostileFilesE2eTest.cpp
  tests/e2e/InstalledTreeE2eTest.cpp
  tests/e2e/KeysAndZoomE2eTest.cpp
  tests/e2e/LiveTimingE2eTest.cpp
  tests/e2e/PrivateServers.cpp
  tests/e2e/RecoveryE2eTest.cpp
  tests/e2e/SongFilesE2eTest.cpp
  tests/e2e/SoundAnalysis.cpp
  tests/e2e/ScreenCheck.cpp
  tests/e2e/ScreenPixelsTest.cpp
  tests/e2e/SettingsE2eTest.cpp
  tests/e2e/StartFailureTest.cpp
  tests/e2e/SoundStartupTest.cpp
  tests/e2e/TrackerProcess.cpp
  tests/e2e/TypingBurstE2eTest.cpp
  tests/e2e/UnsavedChangesE2eTest.cpp
  tests/e2e/Waits.cpp
  tests/e2e/WindowTest.cpp
)
target_include_directories(tracker_e2e_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(tracker_e2e_tests PRIVATE GTest::gtest_main X11::X11)
target_compile_definitions(tracker_e2e_tests PRIVATE
  TRACKER_EXECUTABLE="$<TARGET_FILE:vonq-tracker>"
  TRACKER_DATA_DIR="${TRACKER_DATA_DIR}"
  TRACKER_DIALOGS_MODULE="$<TARGET_FILE:vonq-tracker-dialogs>")
add_dependencies(tracker_e2e_tests vonq-tracker vonq-tracker-dialogs)
gtest_discover_tests(tracker_e2e_tests DISCOVERY_MODE PRE_TEST PROPERTIES LABELS e2e RUN_SERIAL TRUE)
