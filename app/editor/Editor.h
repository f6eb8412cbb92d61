// The editor pass: keyboard and mouse editing while Editing or Standby.
#pragma once

void EditorUpdate();

// Start values of the editor's state: held-key counters, clipboard, preview voice.
void ResetEditorState();
