# The real OpenGL renderer against a window of the test run's X server (DISPLAY must be set).
add_executable(tracker_gl_tests tests/gl/GlPixelsTest.cpp tests/gl/PaintersTest.cpp tests/gl/WindowSurfaceTest.cpp tests/gl/XClient.cpp)
target_include_directories(tracker_gl_tests PRIVATE ${CMAKE_SOURCE_DIR})
find_package(X11 REQUIRED)
target_link_libraries(tracker_gl_tests PRIVATE tracker_app tracker_devices X11::X11 GTest::gtest_main)
target_compile_definitions(tracker_gl_tests PRIVATE TRACKER_DATA_DIR="${TRACKER_DATA_DIR}")
add_dependencies(tracker_gl_tests tracker_assets)
gtest_discover_tests(tracker_gl_tests DISCOVERY_MODE PRE_TEST TEST_FILTER "-WindowSurface.*"
                     PROPERTIES LABELS integration)
# The window-surface tests read the window back as another client of the X server sees it, which is what is on
# top of the screen there: another test's window opening over the same centred place would be read instead.
gtest_discover_tests(tracker_gl_tests DISCOVERY_MODE PRE_TEST TEST_FILTER "WindowSurface.*"
                     PROPERTIES LABELS integration RUN_SERIAL TRUE)

# Keeps Mesa's software driver loaded until exit so that LeakSanitizer still sees the blocks it holds; see
# tests/sanitizer/KeepGlDriverLoaded.cpp.
if(TRACKER_SANITIZE)
  find_file(TRACKER_GL_DRIVER swrast_dri.so PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri NO_DEFAULT_PATH)
  if(TRACKER_GL_DRIVER)
    target_sources(tracker_gl_tests PRIVATE tests/sanitizer/KeepGlDriverLoaded.cpp)
    target_compile_definitions(tracker_gl_tests PRIVATE TRACKER_GL_DRIVER="${TRACKER_GL_DRIVER}")
    target_link_libraries(tracker_gl_tests PRIVATE ${CMAKE_DL_LIBS})
  endif()
endif()
