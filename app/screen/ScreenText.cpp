// Hex2, note names and cell texts.
#include "app/screen/ScreenText.h"

#include <array>

namespace {

// Indexed by a nibble, 0..15; the terminating null is never read.
constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

// Semitones 0..64 cover octave digits 0..3 and note codes 0..28 ("C-0" to "E-5").
constexpr int kNamedSemitones = 3 * 12 + 28 + 1;

// Built at compile time. Entry s pairs name s % 12 with octave digit s / 12. For example, s = 37
// gives "C#" and '3', so "C#3".
constexpr std::array<std::array<char16_t, 3>, kNamedSemitones> MakeNoteNames() {
    constexpr char16_t kNames[12][2] = {{u'C', u'-'}, {u'C', u'#'}, {u'D', u'-'}, {u'D', u'#'},
                                        {u'E', u'-'}, {u'F', u'-'}, {u'F', u'#'}, {u'G', u'-'},
                                        {u'G', u'#'}, {u'A', u'-'}, {u'A', u'#'}, {u'B', u'-'}};
    std::array<std::array<char16_t, 3>, kNamedSemitones> names{};
    for (int s = 0; s < kNamedSemitones; ++s) {
        names[s] = {kNames[s % 12][0], kNames[s % 12][1], static_cast<char16_t>(u'0' + s / 12)};
    }
    return names;
}

constexpr auto kNoteNames = MakeNoteNames();

// A decode of 0 counts as a note only for 'y'. Any other character that decodes to 0, or past 28,
// is not a note.
bool IsNoteCharacter(char16_t cell) {
    return DecodeNoteChar(cell) <= 28 && (DecodeNoteChar(cell) != 0 || cell == u'y');
}

}  // namespace

void AppendHex2(String& text, int value) {
    // Only the low byte is kept. For example, -1 becomes 0xFF and shows "FF", and 300 becomes 0x2C
    // and shows "2C".
    const unsigned byte = static_cast<unsigned>(value) & 0xFFu;
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0xFu];
}

String Hex2(int value) {
    String text;
    AppendHex2(text, value);
    return text;
}

std::u16string_view CellText(const TrackColumn& column, int k) {
    if (!IsValidCell(k)) return {};
    // The view points into the column itself, so it changes with the cell and lasts only as long
    // as the column does.
    return std::u16string_view(&column[static_cast<size_t>(k)], 1);
}

std::u16string_view NoteText(const TrackColumn& noteColumn, int k, const TrackColumn& octaveColumn) {
    if (!IsValidCell(k)) return {};  // both substrings are empty there
    const char16_t octave = octaveColumn[static_cast<size_t>(k)];
    // Returning empty here drops the note's three cells from the grid line.
    if (octave < u'0' || octave > u'3') return {};
    const char16_t note = noteColumn[static_cast<size_t>(k)];
    // The special characters are matched before any note decoding.
    switch (note) {
        case u'.':
            return u"---";
        case u'<':
            return u"{|}";
        case u'+':
            return u"-dn";
        case u'#':
            return u"-up";
        case u'-':
            return u"End";
        default:
            break;
    }
    if (!IsNoteCharacter(note)) return u"???";
    // Octave 0..3 gives 0..36, and a note code of at most 28 keeps the sum within 0..64, inside
    // kNoteNames. For example, octave '2' with code 1 gives 25, which is "C#2".
    const int semitone = 12 * (octave - u'0') + DecodeNoteChar(note);
    const auto& name = kNoteNames[static_cast<size_t>(semitone)];
    return std::u16string_view(name.data(), name.size());
}
