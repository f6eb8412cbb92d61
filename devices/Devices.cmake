# The real devices over GLFW, OpenGL, OpenAL Soft, SDL's audio, GTK and stb, and the executable that wires the tracker to
# them. Only this library sees those libraries' headers; it knows the platform seams and nothing of app/.
find_package(glfw3 REQUIRED)
find_package(OpenGL REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)

tracker_layer(NAME tracker_devices
  PUBLISH devices
  SOURCES
    devices/al/AlAudio.cpp
    devices/al/AlLoopback.cpp
    devices/al/AlStreamOutput.cpp
    devices/gl/FrameCheck.cpp
    devices/gl/GlGraphics.cpp
    devices/gl/WindowBoxCopy.cpp
    devices/glfw/GlfwHost.cpp
    devices/glfw/GlxSurface.cpp
    devices/glfw/ImageData.cpp
    devices/glfw/XImageWindow.cpp
    devices/gtk/GtkModule.cpp
    devices/sdl/SdlOutput.cpp
    devices/SoundOutputs.cpp
  LINKS tracker_platform
)
find_package(X11 REQUIRED)
target_link_libraries(tracker_devices PRIVATE glfw OpenGL::GL PkgConfig::OPENAL PkgConfig::SDL2 X11::X11 X11::Xext ${CMAKE_DL_LIBS})

# The GTK dialogs are a module of their own, put beside the executable and loaded at the first request, so
# the window opens without loading GTK (see devices/gtk/GtkModule.cpp). The platform code it uses is linked
# into it, hence built position-independent.
set_target_properties(tracker_platform PROPERTIES POSITION_INDEPENDENT_CODE ON)
add_library(vonq-tracker-dialogs MODULE devices/gtk/GtkDialogs.cpp)
target_link_libraries(vonq-tracker-dialogs PRIVATE tracker_platform PkgConfig::GTK3 X11::X11)
target_link_options(vonq-tracker-dialogs PRIVATE -Wl,--exclude-libs,ALL)  # exports its entry point only
set_target_properties(vonq-tracker-dialogs PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY "${TRACKER_RUN_DIR}"
                      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
# An installed program finds the module from its bin folder through the install layout (Install.cmake).
file(RELATIVE_PATH TRACKER_DIALOGS_MODULE_INSTALLED "/prefix/${TRACKER_INSTALL_BIN_DIR}"
     "/prefix/${TRACKER_INSTALL_MODULE_DIR}/vonq-tracker-dialogs.so")
set_source_files_properties(devices/gtk/GtkModule.cpp PROPERTIES COMPILE_DEFINITIONS
  "TRACKER_DIALOGS_MODULE_NAME=\"vonq-tracker-dialogs.so\";TRACKER_DIALOGS_MODULE_PATH=\"$<TARGET_FILE:vonq-tracker-dialogs>\";TRACKER_DIALOGS_MODULE_INSTALLED=\"${TRACKER_DIALOGS_MODULE_INSTALLED}\"")
add_dependencies(tracker_devices vonq-tracker-dialogs)

add_executable(vonq-tracker main/Main.cpp)
target_link_libraries(vonq-tracker PRIVATE tracker_app tracker_devices tracker_commandline)
set_target_properties(vonq-tracker PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TRACKER_RUN_DIR}")
add_dependencies(vonq-tracker tracker_assets)
