# Benchmark of the editor's pass; run build/tracker_editor_bench by hand. Timings are reported, never tested.
find_package(benchmark REQUIRED)
add_executable(tracker_editor_bench bench/EditorBench.cpp)
target_include_directories(tracker_editor_bench PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(tracker_editor_bench PRIVATE tracker_app benchmark::benchmark)
