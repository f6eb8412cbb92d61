# Google Benchmark programs; run build/tracker_bench by hand. Timings are reported, never tested.
find_package(benchmark REQUIRED)
add_executable(tracker_bench bench/EditorBench.cpp bench/PlayerTickBench.cpp bench/ScreenBench.cpp bench/SongFileBench.cpp)
target_include_directories(tracker_bench PRIVATE ${CMAKE_SOURCE_DIR})
if(TRACKER_BUILD_DEVICES)
  target_link_libraries(tracker_bench PRIVATE tracker_app tracker_devices benchmark::benchmark)
  # The WAV export of the demo song through the OpenAL Soft loopback mixer.
  target_sources(tracker_bench PRIVATE bench/ExportBench.cpp tools/songs/DemoSong.cpp)
  target_compile_definitions(tracker_bench PRIVATE TRACKER_BENCH_DEVICES TRACKER_RUN_DIR="${TRACKER_RUN_DIR}")
  add_dependencies(tracker_bench tracker_assets)
else()
  target_link_libraries(tracker_bench PRIVATE tracker_app benchmark::benchmark)
endif()
