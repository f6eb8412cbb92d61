// Keys that act before the editor pass: F4's key list, and undo and redo from the keyboard.
#pragma once

#include "app/core/EditorState.h"
#include "app/core/Song.h"
#include "app/core/Transport.h"
#include "app/core/UndoHistory.h"
#include "platform/InputState.h"

// F4 shows the key list at its first page, or hides it; Escape hides it; while it is shown, Page Up / Left
// and Page Down / Right turn its pages. True while the list is shown or was hidden in this Update: then the
// list took this Update's keys and clicks, and nothing else may read them.
bool KeyListStep(const InputState& input, EditorState& editor);

// The undo button or Ctrl+Z undoes one step ("No Undo Left..." when nothing is left); Ctrl+Y or Ctrl+Shift+Z
// redoes one ("No Redo Left..." when nothing undone can come back). The status line names the step
// ("Undo Paste"), and unless the song is playing the view goes to where the step's change was made: its
// song position, cursor and instrument, with the mark dropped.
void UndoRedoStep(const InputState& input, UndoHistory& undo, Song& song, Transport& transport, EditorState& editor);

// Where the cursor is now, as an undo step remembers it.
UndoPlace PlaceOf(const EditorState& editor, const Transport& transport);
