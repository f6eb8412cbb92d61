// Block editing on the shown pattern: a marked rectangle of rows × cursor columns that is copied, cut,
// cleared, pasted or transposed, and rows inserted or deleted in one channel or all four. Pure functions of
// the song and the pattern's first cell, so the editor's keys and the tests share them.
//
// A note column's cell goes with its channel's instrument and octave cells: a copied, cleared, pasted or
// moved note column always carries the three together. A volume column is the volume cell alone.
#pragma once

#include "app/core/EditorState.h"
#include "app/core/Song.h"

// Every operation reads or writes the pattern whose row 0 is cell `patternBase`; a base outside the
// columns (an order entry beyond 255 in a loaded song) reads as an empty clipboard and writes nothing.

BlockClipboard CopyBlock(const Song& song, int patternBase, const Block& block);

// Empties the block's cells: a note column gets ".", its instrument and octave "0"; a volume column "0".
void ClearBlock(Song& song, int patternBase, const Block& block);

// Writes the clipboard with its top left at (line, column), overwriting; rows past 32 and columns past 8
// are cut off. A clipboard that starts on a note column lands on the cursor channel's note column, one that
// starts on a volume column on its volume column, so notes never land in a volume column.
void PasteBlock(Song& song, int patternBase, const BlockClipboard& clipboard, int line, int column);

// Moves every note (codes 0..28) in the block's note columns by `semitones`, keeping instrument and volume.
// A note whose code stays within 0..28 keeps its octave digit. Otherwise, when the cell names an instrument
// (so its octave digit sets the voice's octave), the code moves by whole octaves back into 0..28 and the
// octave digit the other way, within 0..3. Notes that fit neither way stay as they are; the result is how
// many did. Empty cells, commands and characters that are not notes are left alone and not counted.
int TransposeBlock(Song& song, int patternBase, const Block& block, int semitones);

// Inserts an empty row at `line` 1..32 in channels firstChannel..lastChannel (1..4): their rows from `line`
// move down one, the pattern's last row drops off. All four columns of each channel move together.
void InsertRow(Song& song, int patternBase, int line, int firstChannel, int lastChannel);

// Deletes row `line` in channels firstChannel..lastChannel: the rows below move up one and an empty row
// enters at the pattern's bottom.
void DeleteRow(Song& song, int patternBase, int line, int firstChannel, int lastChannel);
