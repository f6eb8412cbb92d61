// Pattern editing: the cursor, position paging, the order list keys, and note and volume entry at the cursor.
#pragma once

#include "app/core/EditorState.h"
#include "app/core/Song.h"
#include "app/core/Transport.h"
#include "app/editor/EditorPass.h"
#include "platform/String.h"

constexpr int kCursorColumns = 8;            // odd columns enter notes, even ones volumes
constexpr int kCursorLines = 32;             // lines of the pattern view
constexpr int kLastPosition = 255;           // positions are 0..255, one per order list entry
constexpr int kHeldPassesBeforeRepeat = 12;  // a held Up / Down moves again from the 13th held pass on

// Channel 1..4 of the cursor column: columns 1, 2 are channel 1, … 7, 8 channel 4.
int CursorChannel(const EditorState& editor);

// The cell index the cursor addresses in every track column. Lies outside 0..8191 only when an order entry
// is out of range (a loaded song, before the spinner clamps it); nothing is written there.
int EditCell(const EditorState& editor, const Transport& transport);

// One-character cell text of an instrument number: "0".."9", then "A".."F" for 10..15 (decimal beyond).
String HexDigitText(int n);

// The characters a note column takes from the keyboard: the piano keys and the five commands.
constexpr std::u16string_view kNoteCommandChars = u".+#-<";
bool IsNoteEntryChar(int ch);

// Note characters that carry no instrument or octave: empty, slides and the pattern break.
bool IsNoteCommandChar(int ch);

// Order list at `position` 0..255: insert a 0 entry (the last entry drops off), or remove the entry (a 0
// fills the last place).
void InsertOrderEntry(Song& song, int position);
void DeleteOrderEntry(Song& song, int position);

// The editor's key steps, each reading this Update's input.
// Tab, Shift+Tab, Right, Left; wraps within 1..8 and silences every channel. Shift+Right / Shift+Left mark.
void MoveCursorColumn(EditorPass& pass);
void MovePosition(EditorPass& pass);  // PageUp, PageDown within 0..255; shows the new pattern at once
// Up, Down with the held-key repeat, Home and End; wraps within 1..32. With Shift they mark.
void MoveCursorLine(EditorPass& pass);

// The cursor moves down by the edit step after an entry, wrapping round the pattern (line 33 is line 1 from
// the next pass on).
void MoveDownByEditStep(EditorState& editor);

// Before a Shift move: the cursor becomes the mark's anchor, unless a block is marked already.
void StartMark(EditorState& editor);

// Volume entry (Editing, a volume column, no text entry active): "0".."9", "a".."f" stored upper case.
void EnterVolume(EditorPass& pass, int ch);

// Note entry (a note column): writes the note in Editing, and sounds it in both modes.
void EnterNote(EditorPass& pass, int ch);
