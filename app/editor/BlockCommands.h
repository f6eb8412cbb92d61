// The keys and mouse actions of block editing and faster entry: marking with the mouse, copy, cut, paste,
// clear and transposition of the marked block (or the cell at the cursor), row insertion and deletion, the
// edit step, and one-key octave and instrument changes.
#pragma once

#include "app/editor/EditorPass.h"

// A click on the grid puts the cursor on the cell under the pointer and drops the mark; moving the held
// button marks the rectangle from that cell to the pointer's. The wheel moves the cursor a line per notch.
void GridMouse(EditorPass& pass);

// Ctrl+Left / Ctrl+Right: octave −1 / +1 (0..3); Alt+Left / Alt+Right: instrument −1 / +1 (1..15);
// Alt+Up / Alt+Down: edit step +1 / −1 (0..16), shown in the status line.
void EntrySettingKeys(EditorPass& pass);

// Escape drops the mark; Ctrl+C copies the block. In Editing: Ctrl+X cuts, Ctrl+V pastes at the cursor,
// Delete clears, Ctrl+Up / Ctrl+Down transpose a semitone and with Shift an octave, Ctrl+Insert /
// Ctrl+Delete insert or delete a row in the cursor's channel and with Shift in all four. Without a mark they
// act on the cell at the cursor. Nothing here runs while a name is typed.
void BlockKeys(EditorPass& pass);
