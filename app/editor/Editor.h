// The editor pass: keyboard and mouse editing while Editing or Standby.
#pragma once

#include "app/editor/EditorPass.h"

// One pass over this Update's input, run by Update only while Editing or Standby, in two parts: first the text
// entries take their typing; then, after the root has run the save and load commands, the home button, order
// list, cursor, volume and note entry, track copy and paste, and the note preview.
void EditorTextEntries(EditorPass& pass);
void EditorUpdate(EditorPass& pass);
