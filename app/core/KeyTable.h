// The program's keys and mouse actions in one table. The key list that F4 shows is laid out from it, and the
// README's key list is checked against it, as is every key the program's Update reads.
#pragma once

#include <array>
#include <string_view>

#include "app/core/EditorState.h"
#include "platform/InputState.h"

enum class KeyGroup { Playing, Cursor, Editing, Files, KeyList, Mouse };
constexpr size_t kKeyGroupCount = 6;

struct KeyEntry {
    KeyGroup group;
    std::u16string_view keys;  // as the key list and the README spell them: ASCII, no "[" (a block glyph)
    std::u16string_view does;
    std::array<int, 4> codes;  // the key codes this entry stands for, 0 after the last; none for typed keys
};

// The group's title line in the key list and its heading row in the README table.
constexpr std::u16string_view KeyGroupTitle(KeyGroup group) {
    switch (group) {
        case KeyGroup::Playing:
            return u"Playing";
        case KeyGroup::Cursor:
            return u"Cursor and song position";
        case KeyGroup::Editing:
            return u"Editing";
        case KeyGroup::Files:
            return u"Song files and names";
        case KeyGroup::KeyList:
            return u"Key list";
        case KeyGroup::Mouse:
            return u"Mouse: click";
    }
    return u"";
}

// clang-format off
constexpr std::array<KeyEntry, 57> kKeyTable = {{
    {KeyGroup::Playing, u"Space", u"Standby <-> Editing; stops playback", {KeyCode::kSpace}},
    {KeyGroup::Playing, u"F1", u"play from start / stop", {KeyCode::F(1)}},
    {KeyGroup::Playing, u"F2", u"play from here / stop", {KeyCode::F(2)}},
    {KeyGroup::Playing, u"Shift+F2", u"play from the cursor row", {KeyCode::kShift, KeyCode::F(2)}},
    {KeyGroup::Playing, u"Ctrl+F2", u"loop this pattern / stop", {KeyCode::kControl, KeyCode::F(2)}},
    {KeyGroup::Playing, u"F5 - F8", u"channel 1 - 4 off / on",
     {KeyCode::F(5), KeyCode::F(6), KeyCode::F(7), KeyCode::F(8)}},
    {KeyGroup::Cursor, u"Left Right", u"note / volume column", {KeyCode::kLeft, KeyCode::kRight}},
    {KeyGroup::Cursor, u"Tab", u"next channel", {KeyCode::kTab}},
    {KeyGroup::Cursor, u"Shift+Tab", u"previous channel", {KeyCode::kShift, KeyCode::kTab}},
    {KeyGroup::Cursor, u"Up Down", u"cursor line (repeats)", {KeyCode::kUp, KeyCode::kDown}},
    {KeyGroup::Cursor, u"Home End", u"first / last row", {KeyCode::kHome, KeyCode::kEnd}},
    {KeyGroup::Cursor, u"PgUp PgDn", u"song position -1 / +1", {KeyCode::kPageUp, KeyCode::kPageDown}},
    {KeyGroup::Cursor, u"Insert", u"insert an order entry", {KeyCode::kInsert}},
    {KeyGroup::Cursor, u"Backspace", u"delete the order entry", {KeyCode::kBackspace}},
    {KeyGroup::Editing, u"0-9 a-f", u"volume (volume column)", {}},
    {KeyGroup::Editing, u"<", u"note off", {}},
    {KeyGroup::Editing, u"+", u"slide down in the row", {}},
    {KeyGroup::Editing, u"#", u"slide up in the row", {}},
    {KeyGroup::Editing, u"-", u"pattern break after row", {}},
    {KeyGroup::Editing, u".", u"empty the note cell", {}},
    {KeyGroup::Editing, u"Ctrl+Lt Rt", u"octave -1 / +1", {KeyCode::kControl, KeyCode::kLeft, KeyCode::kRight}},
    {KeyGroup::Editing, u"Alt+Lt Rt", u"instrument -1 / +1", {KeyCode::kAlt, KeyCode::kLeft, KeyCode::kRight}},
    {KeyGroup::Editing, u"Alt+Up Dn", u"edit step +1 / -1: lines down after a note",
     {KeyCode::kAlt, KeyCode::kUp, KeyCode::kDown}},
    {KeyGroup::Editing, u"Shift+arrows", u"mark a block (Shift+Home End too)",
     {KeyCode::kShift, KeyCode::kUp, KeyCode::kDown, KeyCode::kLeft}},
    {KeyGroup::Editing, u"Escape", u"drop the mark", {KeyCode::kEscape}},
    {KeyGroup::Editing, u"Ctrl+C", u"copy the block (or the cell)", {KeyCode::kControl, KeyCode::kC}},
    {KeyGroup::Editing, u"Ctrl+X", u"cut the block (or the cell)", {KeyCode::kControl, KeyCode::kX}},
    {KeyGroup::Editing, u"Ctrl+V", u"paste at the cursor", {KeyCode::kControl, KeyCode::kV}},
    {KeyGroup::Editing, u"Delete", u"clear the block (or the cell)", {KeyCode::kDelete}},
    {KeyGroup::Editing, u"Ctrl+Up Dn", u"transpose +1 / -1 semitone", {KeyCode::kControl, KeyCode::kUp, KeyCode::kDown}},
    {KeyGroup::Editing, u"Ctrl+Shift+Up Dn", u"transpose +1 / -1 octave",
     {KeyCode::kControl, KeyCode::kShift, KeyCode::kUp, KeyCode::kDown}},
    {KeyGroup::Editing, u"Ctrl+Ins", u"insert a row in the channel", {KeyCode::kControl, KeyCode::kInsert}},
    {KeyGroup::Editing, u"Ctrl+Del", u"delete the row in the channel", {KeyCode::kControl, KeyCode::kDelete}},
    {KeyGroup::Editing, u"Ctrl+Shift+Ins Del", u"insert / delete a row in all four channels",
     {KeyCode::kControl, KeyCode::kShift, KeyCode::kInsert, KeyCode::kDelete}},
    {KeyGroup::Editing, u"F9", u"copy channel's track", {KeyCode::F(9)}},
    {KeyGroup::Editing, u"F10", u"paste the copied track", {KeyCode::F(10)}},
    {KeyGroup::Editing, u"Ctrl+Z", u"undo one change", {KeyCode::kControl, KeyCode::kZ}},
    {KeyGroup::Editing, u"Ctrl+Y", u"redo what undo took", {KeyCode::kControl, KeyCode::kY}},
    {KeyGroup::Editing, u"Ctrl+Shift+Z", u"redo, as Ctrl+Y", {KeyCode::kControl, KeyCode::kShift, KeyCode::kZ}},
    {KeyGroup::Files, u"F11", u"save the song", {KeyCode::F(11)}},
    {KeyGroup::Files, u"F12", u"load a song", {KeyCode::F(12)}},
    {KeyGroup::Files, u"Ctrl+N", u"new song", {KeyCode::kControl, KeyCode::kN}},
    {KeyGroup::Files, u"F3", u"export a WAV file", {KeyCode::F(3)}},
    {KeyGroup::Files, u"Enter", u"end typing a name", {KeyCode::kEnter}},
    {KeyGroup::Files, u"Delete", u"erase (Backspace too)", {KeyCode::kDelete}},
    {KeyGroup::KeyList, u"F4", u"show / hide this list", {KeyCode::F(4)}},
    {KeyGroup::KeyList, u"Escape", u"hide this list", {KeyCode::kEscape}},
    {KeyGroup::KeyList, u"PgUp PgDn", u"turn pages (Left Right)",
     {KeyCode::kPageUp, KeyCode::kPageDown, KeyCode::kLeft, KeyCode::kRight}},
    {KeyGroup::Mouse, u"play home", u"as F2; home: to start", {KeyCode::kLeftButton}},
    {KeyGroup::Mouse, u"edit undo", u"as Space; as Ctrl+Z", {KeyCode::kLeftButton}},
    {KeyGroup::Mouse, u"copytrack", u"as F9; pastetrck: F10", {KeyCode::kLeftButton}},
    {KeyGroup::Mouse, u"load save", u"as F12; as F11", {KeyCode::kLeftButton}},
    {KeyGroup::Mouse, u"on off", u"channels, as F5 - F8", {KeyCode::kLeftButton}},
    {KeyGroup::Mouse, u"arrows", u"left half -1, right +1", {KeyCode::kLeftButton}},
    {KeyGroup::Mouse, u"Layout", u"note keys DE / US", {KeyCode::kLeftButton}},
    {KeyGroup::Mouse, u"name boxes", u"type names; Enter ends", {KeyCode::kLeftButton}},
    {KeyGroup::Mouse, u"grid", u"cursor there; drag: mark a block; wheel: cursor up / down", {KeyCode::kLeftButton}},
}};
// clang-format on

// The key list's page: 34 cells by 32 lines over the pattern grid, a title line, 30 lines of the list and a
// footer line.
constexpr int kKeyListColumns = 34;
constexpr int kKeyListLinesPerPage = 30;
constexpr int kKeyListKeyCells = 11;  // descriptions start in this cell; a longer key takes a line of its own

// The note keys as on a piano: black keys, white keys, note names; the lower octave from "y", the upper one
// and a third from "q", with y and z swapped for the "US" layout. Each row is kKeyListColumns wide.
using PianoRow = std::array<char16_t, kKeyListColumns>;
std::array<PianoRow, 3> PianoMapRows(KeyboardLayout layout);

// One line of the key list: a group title, the piano map's heading or rows, or a key (on the first line of
// its entry) with a piece of its description.
enum class KeyListLineKind { Title, Notes, Key };
struct KeyListLine {
    KeyListLineKind kind;
    std::u16string_view key;   // empty on an entry's continuation lines
    std::u16string_view text;  // drawn from cell kKeyListKeyCells (Key) or from cell 0
};

// Calls `visit` with every line of the key list in order; the views live until `visit` returns. The notes
// heading and the piano map follow the Editing title and show `layout`.
template <typename Visit>
void ForEachKeyListLine(KeyboardLayout layout, Visit&& visit);

int KeyListLineCount(KeyboardLayout layout);
int KeyListPageCount(KeyboardLayout layout);

// The description's piece for one line: up to `width` characters, broken after the last space that fits
// (or at `width` when none does). `rest` is what follows, without the space the break took.
std::u16string_view WrapPiece(std::u16string_view text, size_t width, std::u16string_view& rest);

template <typename Visit>
void ForEachKeyListLine(KeyboardLayout layout, Visit&& visit) {
    const std::array<PianoRow, 3> piano = PianoMapRows(layout);
    const std::u16string_view notesHeading =
        layout == KeyboardLayout::Us ? u"notes, layout US (y z swapped):" : u"notes, layout DE:";
    std::array<bool, kKeyGroupCount> titled{};
    for (const KeyEntry& entry : kKeyTable) {
        const auto group = static_cast<size_t>(entry.group);
        if (!titled[group]) {
            titled[group] = true;
            visit(KeyListLine{KeyListLineKind::Title, {}, KeyGroupTitle(entry.group)});
            if (entry.group == KeyGroup::Editing) {
                visit(KeyListLine{KeyListLineKind::Notes, {}, notesHeading});
                for (const PianoRow& row : piano) {
                    visit(KeyListLine{KeyListLineKind::Notes, {}, std::u16string_view(row.data(), row.size())});
                }
            }
        }
        constexpr size_t kWidth = kKeyListColumns - kKeyListKeyCells;
        std::u16string_view rest = entry.does;
        std::u16string_view key = entry.keys;
        if (key.size() >= kKeyListKeyCells) {
            visit(KeyListLine{KeyListLineKind::Key, key, {}});
            key = {};
        }
        while (!rest.empty()) {
            visit(KeyListLine{KeyListLineKind::Key, key, WrapPiece(rest, kWidth, rest)});
            key = {};
        }
    }
}
