# The command line and the headless render, apart from main() and from the devices so that unit tests can run
# them with any mixdown factory. The executable itself is made with the devices (devices/Devices.cmake).
tracker_layer(NAME tracker_commandline
  PUBLISH main/CommandLine.h main/RenderCommand.h
  SOURCES
    main/CommandLine.cpp
    main/RenderCommand.cpp
  LINKS tracker_export tracker_files
)
