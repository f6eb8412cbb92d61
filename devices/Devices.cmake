# The real devices over GLFW, OpenGL, OpenAL Soft, GTK and stb, and the executable that wires the tracker to
# them. Only this library sees those libraries' headers; it knows the platform seams and nothing of app/.
find_package(glfw3 REQUIRED)
find_package(OpenGL REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)

tracker_layer(NAME tracker_devices
  PUBLISH devices
  SOURCES
    devices/al/AlAudio.cpp
    devices/al/AlLoopback.cpp
    devices/gl/GlGraphics.cpp
    devices/glfw/GlfwHost.cpp
    devices/glfw/ImageData.cpp
    devices/gtk/GtkDialogs.cpp
  LINKS tracker_platform
)
target_link_libraries(tracker_devices PRIVATE glfw OpenGL::GL PkgConfig::OPENAL PkgConfig::GTK3)

add_executable(vonq-tracker main/Main.cpp)
target_link_libraries(vonq-tracker PRIVATE tracker_app tracker_devices)
set_target_properties(vonq-tracker PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TRACKER_RUN_DIR}")
add_dependencies(vonq-tracker tracker_assets)
