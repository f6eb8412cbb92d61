// The piano map and the key list's line breaking and paging.
#include "app/core/KeyTable.h"

#include "app/core/Song.h"

namespace {

// Place of each semitone among the white keys of its octave; a black key sits one cell right of the white
// key below it.
constexpr std::array<int, 12> kWhiteKeyBelow = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr std::array<bool, 12> kBlackKey = {false, true,  false, true,  false, false,
                                            true,  false, true,  false, true,  false};
constexpr std::u16string_view kWhiteNames = u"CDEFGAB";
constexpr int kWhiteKeysPerOctave = 7;
constexpr int kUpperBlockShift = 1;  // the upper keys start one cell further right: a gap of three cells

}  // namespace

std::array<PianoRow, 3> PianoMapRows(KeyboardLayout layout) {
    std::array<PianoRow, 3> rows;
    for (PianoRow& row : rows) row.fill(u' ');
    for (size_t note = 0; note < kNoteChars.size(); ++note) {
        const size_t semitone = note % 12;
        const int white = static_cast<int>(note / 12) * kWhiteKeysPerOctave + kWhiteKeyBelow[semitone];
        const int cell =
            2 * white + (white >= kWhiteKeysPerOctave ? kUpperBlockShift : 0) + (kBlackKey[semitone] ? 1 : 0);
        const auto at = static_cast<size_t>(cell);
        const auto key = static_cast<char16_t>(ApplyLayoutSwap(layout, kNoteChars[note]));
        if (kBlackKey[semitone]) {
            rows[0][at] = key;
        } else {
            rows[1][at] = key;
            rows[2][at] = kWhiteNames[static_cast<size_t>(kWhiteKeyBelow[semitone])];
        }
    }
    return rows;
}

std::u16string_view WrapPiece(std::u16string_view text, size_t width, std::u16string_view& rest) {
    if (text.size() <= width) {
        rest = {};
        return text;
    }
    size_t end = text.rfind(u' ', width);
    if (end == std::u16string_view::npos || end == 0) {
        rest = text.substr(width);
        return text.substr(0, width);
    }
    rest = text.substr(end + 1);
    return text.substr(0, end);
}

int KeyListLineCount(KeyboardLayout layout) {
    int count = 0;
    ForEachKeyListLine(layout, [&count](const KeyListLine&) { ++count; });
    return count;
}

int KeyListPageCount(KeyboardLayout layout) {
    return (KeyListLineCount(layout) + kKeyListLinesPerPage - 1) / kKeyListLinesPerPage;
}
