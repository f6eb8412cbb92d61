target_sources(tracker_app PRIVATE
  app/core/Clicks.cpp
  app/core/SharedState.cpp
  app/core/SongModel.cpp
  app/core/SoundEngine.cpp
  app/core/UndoHistory.cpp
  app/editor/Editor.cpp
  app/engine/Sequencer.cpp
  app/engine/VoiceSynth.cpp
  app/engine/WaveSet.cpp
  app/files/SongCommands.cpp
  app/files/SongFile.cpp
  app/screen/Font.cpp
  app/screen/Meters.cpp
  app/screen/PatternGrid.cpp
  app/screen/Screen.cpp
  app/screen/ScreenText.cpp
)
