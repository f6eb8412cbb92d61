# The application, one library per layer. Calls go one way:
#   core    the song, undo history, transport, editor state, player state, layout and hit tests
#   engine  sequencer, voice synthesis, waves            → core
#   files   song text, save and load, unsaved changes,   → core
#           recovery copy, settings file
#   screen  fonts and drawing                            → core
#   editor  keyboard and mouse editing                   → core, engine, files
#   export  offline rendering, WAV files, the F3 export  → core, engine, files
#   app     the tracker and its Create, Update, Render   → all of the above
# Every layer reaches the machine only through the platform seams.
tracker_layer(NAME tracker_core
  PUBLISH app/core
  SOURCES
    app/core/Clicks.cpp
    app/core/KeyTable.cpp
    app/core/Song.cpp
    app/core/Transport.cpp
    app/core/UndoHistory.cpp
  LINKS tracker_platform
)

tracker_layer(NAME tracker_engine
  PUBLISH app/engine
  SOURCES
    app/engine/LiveSound.cpp
    app/engine/Sequencer.cpp
    app/engine/VoiceSynth.cpp
    app/engine/TickedStream.cpp
    app/engine/WaveSet.cpp
  LINKS tracker_core
)

tracker_layer(NAME tracker_files
  PUBLISH app/files
  SOURCES
    app/files/SongCommands.cpp
    app/files/Recovery.cpp
    app/files/Settings.cpp
    app/files/SongFile.cpp
    app/files/UnsavedChanges.cpp
  LINKS tracker_core
)

tracker_layer(NAME tracker_screen
  PUBLISH app/screen
  SOURCES
    app/screen/Font.cpp
    app/screen/KeyList.cpp
    app/screen/Meters.cpp
    app/screen/PatternGrid.cpp
    app/screen/Screen.cpp
    app/screen/ScreenText.cpp
  LINKS tracker_core
)

tracker_layer(NAME tracker_editor
  PUBLISH app/editor
  SOURCES
    app/editor/BlockCommands.cpp
    app/editor/BlockEditing.cpp
    app/editor/Editor.cpp
    app/editor/KeyCommands.cpp
    app/editor/NotePreview.cpp
    app/editor/PatternEditing.cpp
    app/editor/TextEntry.cpp
    app/editor/TrackClipboard.cpp
  LINKS tracker_core tracker_engine tracker_files
)

tracker_layer(NAME tracker_export
  PUBLISH app/export
  SOURCES
    app/export/SongRender.cpp
    app/export/WavExport.cpp
    app/export/WavFile.cpp
  LINKS tracker_core tracker_engine tracker_files
)

tracker_layer(NAME tracker_app
  PUBLISH app/Tracker.h app/TrackerApp.h
  SOURCES
    app/TrackerApp.cpp
  LINKS tracker_core tracker_engine tracker_files tracker_screen tracker_editor tracker_export
)
