// How numbers and cells are spelled on screen.
#pragma once

#include <string_view>

#include "app/core/Song.h"
#include "platform/String.h"

// The low eight bits of `value` as two upper-case hexadecimal digits: 256 shows as "00", -1 as "FF".
String Hex2(int value);
void AppendHex2(String& text, int value);

// The three characters shown for note cell k: "---" empty, "{|}" note off, "-dn"/"-up" slides, "End" pattern
// break, a note name such as "C#2" for a note character, "???" for any other character. Empty when the
// octave cell is not "0".."3" or k lies outside the columns. The view points into static storage.
std::u16string_view NoteText(const TrackColumn& noteColumn, int k, const TrackColumn& octaveColumn);

// A cell's character as a one-character view, or empty when k lies outside the column.
std::u16string_view CellText(const TrackColumn& column, int k);
