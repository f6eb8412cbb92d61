# Google Benchmark programs; run them by hand: build/tracker_bench
find_package(benchmark REQUIRED)
add_executable(tracker_bench bench/ScreenBench.cpp bench/SongFileBench.cpp)
target_include_directories(tracker_bench PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(tracker_bench PRIVATE tracker_app benchmark::benchmark_main)
