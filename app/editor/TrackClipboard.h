// Track copy and paste: the 32 rows of one channel's four columns, from the top line of the pattern view.
#pragma once

#include "app/core/EditorState.h"
#include "app/core/Song.h"
#include "app/core/Transport.h"

// Copies the cursor channel's track of the current pattern into the clipboard.
void CopyTrack(EditorState& editor, const Song& song, const Transport& transport);

// Overwrites the cursor channel's track of the current pattern with the clipboard, all 128 cells. Refused
// (nothing changes) before the first copy, when the clipboard holds no track.
void PasteTrack(const EditorState& editor, Song& song, const Transport& transport);
