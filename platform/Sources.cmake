# The platform seams and the device-free code behind them: interfaces of the devices, input state, paths,
# files, sound file readers, the frame scheduler, draw lists and the painters that draw them (in memory, GL).
# No part of app/, no GLFW, GL, OpenAL or GTK.
tracker_layer(NAME tracker_platform
  PUBLISH platform
  SOURCES
    platform/Audio.cpp
    platform/DialogText.cpp
    platform/FileLock.cpp
    platform/FileReplace.cpp
    platform/FrameLoop.cpp
    platform/DrawList.cpp
    platform/GlPainter.cpp
    platform/GlRenderer.cpp
    platform/Graphics.cpp
    platform/InputState.cpp
    platform/PixelPainter.cpp
    platform/Paths.cpp
    platform/RegularFile.cpp
    platform/ReopeningOutput.cpp
    platform/Runtime.cpp
    platform/SoundFileReader.cpp
    platform/StbVorbis.c
    platform/String.cpp
    platform/TextFile.cpp
    platform/UserFolders.cpp
    platform/WindowZoom.cpp
)

# The decoder is third-party code: built without our warnings, and without its stdio entry points' warnings.
set_source_files_properties(platform/StbVorbis.c PROPERTIES COMPILE_OPTIONS "-w")
