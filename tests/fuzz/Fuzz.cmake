# A libFuzzer target for the song reader and the text decoder, built with clang beside the main build when
# clang can build fuzzers, and run for a bounded time as a test.
find_program(TRACKER_FUZZ_CXX NAMES clang++ clang++-14)
set(TRACKER_FUZZ_SUPPORTED OFF)
if(TRACKER_FUZZ_CXX)
  set(probe "${CMAKE_BINARY_DIR}/fuzz-probe.cpp")
  file(WRITE "${probe}" "#include <cstdint>\n#include <cstddef>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
  execute_process(COMMAND "${TRACKER_FUZZ_CXX}" -fsanitize=fuzzer,address "${probe}" -o "${CMAKE_BINARY_DIR}/fuzz-probe"
                  RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(probe_result EQUAL 0)
    set(TRACKER_FUZZ_SUPPORTED ON)
  endif()
endif()

if(TRACKER_FUZZ_SUPPORTED)
  set(fuzz_sources
    ${CMAKE_SOURCE_DIR}/tests/fuzz/SongReaderFuzz.cpp
    ${CMAKE_SOURCE_DIR}/app/files/SongFile.cpp
    ${CMAKE_SOURCE_DIR}/app/core/Song.cpp
    ${CMAKE_SOURCE_DIR}/platform/TextFile.cpp
    ${CMAKE_SOURCE_DIR}/platform/Paths.cpp
    ${CMAKE_SOURCE_DIR}/platform/RegularFile.cpp
    ${CMAKE_SOURCE_DIR}/platform/String.cpp
  )
  set(fuzz_headers
    ${CMAKE_SOURCE_DIR}/app/files/SongFile.h
    ${CMAKE_SOURCE_DIR}/app/core/Song.h
    ${CMAKE_SOURCE_DIR}/platform/TextFile.h
    ${CMAKE_SOURCE_DIR}/platform/Paths.h
    ${CMAKE_SOURCE_DIR}/platform/RegularFile.h
    ${CMAKE_SOURCE_DIR}/platform/String.h
  )
  set(fuzzer "${CMAKE_BINARY_DIR}/song_reader_fuzz")
  add_custom_command(
    OUTPUT "${fuzzer}"
    COMMAND "${TRACKER_FUZZ_CXX}" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined
            -fno-sanitize-recover=undefined -I "${CMAKE_SOURCE_DIR}" ${fuzz_sources} -o "${fuzzer}"
    DEPENDS ${fuzz_sources} ${fuzz_headers}
    COMMENT "Building the song reader fuzzer with clang"
    VERBATIM)
  add_custom_target(song_reader_fuzz ALL DEPENDS "${fuzzer}")
  add_test(NAME SongReaderFuzz
           COMMAND "${CMAKE_SOURCE_DIR}/tests/fuzz/run-fuzz.sh" "${fuzzer}" "${CMAKE_SOURCE_DIR}/tests/fuzz/seeds" 30
                   "${CMAKE_BINARY_DIR}/fuzz-artifacts")
  set_tests_properties(SongReaderFuzz PROPERTIES LABELS fuzz TIMEOUT 180)
else()
  message(STATUS "No clang with libFuzzer: the song reader fuzzer is not built")
endif()
