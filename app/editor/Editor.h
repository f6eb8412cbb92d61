// The editor pass: keyboard and mouse editing while Editing or Standby.
#pragma once

#include "app/editor/EditorPass.h"

// One pass over this Update's input: text entries, home, save, load, order list, cursor, volume and note
// entry, track copy and paste, and the note preview. Run by Update only while Editing or Standby.
void EditorUpdate(EditorPass& pass);
