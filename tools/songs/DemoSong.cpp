// The demo song: five patterns of two bars each (a row is a sixteenth note at speed 6) over the chords
// Am F | C G, played in the order intro (Am F), intro (C G), verse, answer, verse, ending.
#include "tools/songs/DemoSong.h"

#include <cassert>
#include <iterator>
#include <span>
#include <string_view>

#include "app/editor/PatternEditing.h"
#include "app/editor/TextEntry.h"

namespace {

constexpr int kHighestOctaveDigit = 3;

enum Instrument { kLead = 1, kBass, kMajorArp, kMinorArp, kKick, kSnare, kHiHat, kBell };

struct InstrumentRecord {
    Instrument number;
    const char16_t* name;
    int wav, pwm, e2p, swp, amt, env, spd, arp1, arp2;
};

// ENV sets the decay (the level falls by 0.1 ÷ ENV per tick); E2P lowers the pitch as the level falls,
// which turns the short triangle into a kick; SPD 1 with ARP 4/7 or 3/7 at AMT 15 plays full chords.
constexpr InstrumentRecord kInstruments[] = {
    {kLead, u"pulse lead", 1, 6, 0, 4, 0, 12, 0, 0, 0},
    {kBass, u"triangle bass", 4, 0, 0, 0, 0, 4, 0, 0, 0},
    {kMajorArp, u"major arp", 3, 4, 0, 0, 15, 20, 1, 4, 7},
    {kMinorArp, u"minor arp", 3, 4, 0, 0, 15, 20, 1, 3, 7},
    {kKick, u"kick", 4, 0, 1, 0, 0, 1, 0, 0, 0},
    {kSnare, u"snare", 7, 0, 0, 0, 0, 1, 0, 0, 0},
    {kHiHat, u"hi-hat", 7, 0, 0, 0, 0, 1, 0, 0, 0},
    {kBell, u"bell", 6, 0, 0, 0, 0, 20, 0, 0, 0},
};

// A chord of one bar: its root as a note name with the octave digit of the arpeggio, and its quality.
struct Chord {
    std::u16string_view root;
    bool minor;
};
constexpr Chord kVerseChords[] = {{u"A-1", true}, {u"F-1", false}};
constexpr Chord kAnswerChords[] = {{u"C-2", false}, {u"G-1", false}};

// A lead note: the row within the pattern and the note ("<" stops the voice).
struct LeadNote {
    int row;
    std::u16string_view note;
};
constexpr LeadNote kVerseLead[] = {
    {0, u"A-2"},  {3, u"C-3"},  {6, u"E-3"},  {8, u"D-3"},  {10, u"C-3"}, {12, u"B-2"}, {14, u"C-3"},
    {16, u"A-2"}, {22, u"F-2"}, {24, u"A-2"}, {26, u"C-3"}, {28, u"F-3"}, {30, u"E-3"},
};
constexpr LeadNote kAnswerLead[] = {
    {0, u"E-3"},  {3, u"G-3"},  {6, u"E-3"},  {8, u"C-3"},  {10, u"D-3"}, {12, u"E-3"},
    {16, u"D-3"}, {20, u"B-2"}, {24, u"G-2"}, {26, u"B-2"}, {28, u"D-3"}, {30, u"<"},
};
constexpr LeadNote kEndingLead[] = {
    {0, u"E-3"}, {3, u"G-3"}, {6, u"C-4"}, {8, u"G-3"}, {12, u"E-3"}, {16, u"D-3"}, {24, u"B-2"}, {28, u"<"},
};

// The semitone above C of a note name such as "F#2".
int Semitone(std::u16string_view note) {
    constexpr std::u16string_view kLetters = u"C D EF G A B";
    return static_cast<int>(kLetters.find(note[0])) + (note[1] == u'#' ? 1 : 0);
}

// Writes a note cell with its volume, instrument and octave. `note` is a name such as "C#3" (note, sharp or
// "-", octave digit) or "<", which stops the voice and, as typed in the editor, has no digits.
void PutNote(Song& song, int pattern, int row, int channel, std::u16string_view note, int volume,
             Instrument instrument) {
    const int cell = CellIndex(pattern, row);
    char16_t noteChar = u'<';
    char16_t octave = kEmptyDigitCell;
    if (note != u"<") {
        assert(note.size() == 3 && "a note name is letter, '-' or '#', octave digit");
        // Octave digits go up to 3, as the octave spinner's; higher notes use the upper piano keys.
        const int digit = note[2] - u'0';
        const int above = digit > kHighestOctaveDigit ? digit - kHighestOctaveDigit : 0;
        const int key = Semitone(note) + 12 * above;
        assert(key < static_cast<int>(kNoteChars.size()) && "beyond the highest key");
        noteChar = kNoteChars[key];
        octave = static_cast<char16_t>(u'0' + digit - above);
    }
    Column(song, ColumnKind::Note, channel)[cell] = noteChar;
    const bool noteOff = noteChar == u'<';
    Column(song, ColumnKind::Volume, channel)[cell] = noteOff ? kEmptyDigitCell : HexDigitText(volume).front();
    Column(song, ColumnKind::Instrument, channel)[cell] = noteOff ? kEmptyDigitCell : HexDigitText(instrument).front();
    Column(song, ColumnKind::Octave, channel)[cell] = octave;
}

void SetInstrument(Song& song, const InstrumentRecord& r) {
    const int values[kInstrumentFieldCount] = {r.wav, r.pwm, r.e2p, SwpAmt(r.swp, r.amt), r.env, r.spd, r.arp1, r.arp2};
    for (int field = 0; field < kInstrumentFieldCount; ++field) {
        InstrumentValue(song, r.number, static_cast<InstrumentField>(field)) = values[field];
    }
    // Names padded with spaces, as the name box leaves them after Enter.
    String name(r.name);
    name.resize(kInstrumentNameLength, u' ');
    song.instrumentNames[r.number] = name;
}

// Channels 2..4 of one bar: octave-jumping bass in eighths, the chord arpeggio struck on beats 1 and 3,
// and a kick, snare and hi-hat groove.
void PutBackingBar(Song& song, int pattern, int firstRow, const Chord& chord) {
    const char16_t low[] = {chord.root[0], chord.root[1], u'1', 0};
    const char16_t high[] = {chord.root[0], chord.root[1], u'2', 0};
    for (int row = 0; row < 16; row += 2) {
        PutNote(song, pattern, firstRow + row, 2, row % 4 == 0 ? low : high, row == 0 ? 4 : 3, kBass);
    }
    const Instrument arp = chord.minor ? kMinorArp : kMajorArp;
    PutNote(song, pattern, firstRow, 3, chord.root, 3, arp);
    PutNote(song, pattern, firstRow + 8, 3, chord.root, 2, arp);

    struct Hit {
        int row;
        Instrument drum;
        std::u16string_view note;
        int volume;
    };
    constexpr Hit kGroove[] = {
        {0, kKick, u"G-2", 4}, {2, kHiHat, u"C-4", 2}, {4, kSnare, u"C-3", 4},  {6, kHiHat, u"C-4", 2},
        {8, kKick, u"G-2", 4}, {10, kKick, u"G-2", 3}, {12, kSnare, u"C-3", 4}, {14, kHiHat, u"C-4", 3},
    };
    for (const Hit& hit : kGroove) PutNote(song, pattern, firstRow + hit.row, 4, hit.note, hit.volume, hit.drum);
}

void PutPattern(Song& song, int pattern, const Chord (&chords)[2], std::span<const LeadNote> lead) {
    PutBackingBar(song, pattern, 0, chords[0]);
    PutBackingBar(song, pattern, 16, chords[1]);
    for (const LeadNote& n : lead) PutNote(song, pattern, n.row, 1, n.note, 3, kLead);
}

}  // namespace

void ComposeDemoSong(Song& song) {
    for (const InstrumentRecord& record : kInstruments) SetInstrument(song, record);

    PutPattern(song, 0, kVerseChords, {});
    PutPattern(song, 1, kAnswerChords, {});
    PutPattern(song, 2, kVerseChords, kVerseLead);
    PutPattern(song, 3, kAnswerChords, kAnswerLead);
    PutPattern(song, 4, kAnswerChords, kEndingLead);
    // The ending's last chord rings out as a bell over the lead's final note.
    PutNote(song, 4, 24, 3, u"G-2", 5, kBell);

    constexpr int kOrder[] = {0, 1, 2, 3, 2, 4};
    for (int p = 0; p < static_cast<int>(std::size(kOrder)); ++p) song.orderList[p] = kOrder[p];
    song.songLengthRows = static_cast<int>(std::size(kOrder)) * kRowsPerPattern;
    song.speed = 6;
}
