// In-place typing of the song name and of the current instrument's name. Characters are appended at the
// end and removed from the end; an active entry keeps the mode in Standby and the channels silent.
#pragma once

#include <string_view>

#include "app/editor/EditorPass.h"
#include "platform/String.h"

// The characters typing may add, compared by code (case matters): ü ä ö, space, a..z, ! - . _ ( ) & + [ ] /
// and the digits.
constexpr std::u16string_view kTextChars = u"\u00FC\u00E4\u00F6 abcdefghijklmnopqrstuvwxyz!-._()&+[]/1234567890";

constexpr int kSongNameMax = 32;  // typing stops at this many characters

// True when `code` is one of kTextChars; any other code, negative or beyond 16 bits included, is false.
bool IsTextChar(int code);

// A click on the song-name box starts the entry; while active: one typed character appended, Enter ends the
// entry, Backspace or Delete removes the last character.
void SongNameEntryStep(EditorPass& pass);

// A click on the instrument-name box empties the current instrument's name and starts the entry; while
// active: one typed character appended, Enter pads the name to 21 characters and ends the entry,
// Backspace or Delete empties the name.
void InstrumentNameEntryStep(EditorPass& pass);
