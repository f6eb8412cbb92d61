# Tests through the real OpenAL Soft mixer, rendering into memory with its loopback device.
add_executable(tracker_sound_tests
  tests/sound/AlAudioTest.cpp
  tests/sound/DemoSongSoundTest.cpp
  tests/sound/EngineSoundTest.cpp
  tests/sound/LiveSoundTest.cpp
  tests/sound/ReopeningOutputTest.cpp
  tests/export/ExportSoundTest.cpp
  tests/e2e/Waits.cpp
  tools/songs/DemoSong.cpp
)
target_include_directories(tracker_sound_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(tracker_sound_tests PRIVATE tracker_app tracker_devices GTest::gtest_main)
target_compile_definitions(tracker_sound_tests PRIVATE TRACKER_RUN_DIR="${TRACKER_RUN_DIR}")
add_dependencies(tracker_sound_tests tracker_assets)
gtest_discover_tests(tracker_sound_tests DISCOVERY_MODE PRE_TEST PROPERTIES LABELS integration)

# The real sound outputs on their own threads, writing in real time to files in the build folder: SDL's disk
# driver and OpenAL Soft's wave writer, chosen by the environment the tests set. One at a time, as they share the files.
set(TRACKER_OUTPUT_TEST_CONF "${CMAKE_BINARY_DIR}/output-tests-openal.conf")
set(TRACKER_OUTPUT_TEST_WAVE "${CMAKE_BINARY_DIR}/output-tests-openal.wav")
file(WRITE "${TRACKER_OUTPUT_TEST_CONF}"
     "[general]\ndrivers = wave\nsample-type = float32\n[wave]\nfile = ${TRACKER_OUTPUT_TEST_WAVE}\n")
add_executable(tracker_output_tests tests/sound/SoundOutputTest.cpp)
target_include_directories(tracker_output_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(tracker_output_tests PRIVATE tracker_app tracker_devices GTest::gtest_main)
target_compile_definitions(tracker_output_tests PRIVATE TRACKER_RUN_DIR="${TRACKER_RUN_DIR}"
                           TRACKER_TEST_WAVE_FILE="${TRACKER_OUTPUT_TEST_WAVE}")
add_dependencies(tracker_output_tests tracker_assets)
target_compile_definitions(tracker_output_tests PRIVATE TRACKER_TEST_OPENAL_CONF="${TRACKER_OUTPUT_TEST_CONF}"
                           TRACKER_TEST_SDL_FILE="${CMAKE_BINARY_DIR}/output-tests-sdl.raw")
gtest_discover_tests(tracker_output_tests DISCOVERY_MODE PRE_TEST PROPERTIES LABELS integration RUN_SERIAL TRUE)
