# The real devices and the executable.
find_package(glfw3 REQUIRED)
find_package(OpenGL REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)

add_library(tracker_devices STATIC
  platform/al/AlAudio.cpp
  platform/al/AlLoopback.cpp
  platform/gl/GlGraphics.cpp
  platform/glfw/GlfwHost.cpp
  platform/glfw/ImageData.cpp
  platform/gtk/GtkDialogs.cpp
)
target_link_libraries(tracker_devices PUBLIC tracker_app glfw OpenGL::GL PkgConfig::OPENAL PkgConfig::GTK3)

add_executable(vonq-tracker platform/glfw/Main.cpp)
target_link_libraries(vonq-tracker PRIVATE tracker_devices)
set_target_properties(vonq-tracker PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TRACKER_RUN_DIR}")
add_dependencies(vonq-tracker tracker_assets)
