target_sources(tracker_app PRIVATE
  platform/App.cpp
  platform/Audio.cpp
  platform/DialogText.cpp
  platform/Dialogs.cpp
  platform/FileReplace.cpp
  platform/FileStream.cpp
  platform/FrameLoop.cpp
  platform/GlRenderer.cpp
  platform/Graphics.cpp
  platform/InputDevice.cpp
  platform/Paths.cpp
  platform/Runtime.cpp
  platform/SoundFileReader.cpp
  platform/StbVorbis.c
  platform/String.cpp
  platform/TextFile.cpp
)

# The decoder is third-party code: built without our warnings, and without its stdio entry points' warnings.
set_source_files_properties(platform/StbVorbis.c PROPERTIES COMPILE_OPTIONS "-w")
