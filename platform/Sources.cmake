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
  platform/String.cpp
  platform/TextFile.cpp
)
