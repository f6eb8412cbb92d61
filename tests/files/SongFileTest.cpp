/*
 * Checks the song text format through three calls: ComposeSongText builds the text from a Song,
 * ReadSongText fills a Song from text and reports whether it accepted it, and CheckSongText names
 * why a text would be refused. Tests build songs with EmptySong or RichSong and compare exact
 * texts. They round-trip songs and feed decoded damaged files to the reader. The layout the
 * expectations rest on is "VLX1", three header characters (positions, speed, pattern count P),
 * sixteen columns of P × 32 cells, 256 order entries, 249 instrument values, then 21-character
 * names.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "app/files/SongFile.h"
#include "platform/TextFile.h"
#include "tests/files/SongFixtures.h"

namespace {

// Sets every stored field by hand, so the composed text does not depend on a Song's own start
// values; 32 rows (one position) and speed 4 give the header characters 1 and 4 that NewSongBytes
// holds.
std::unique_ptr<Song> EmptySong() {
    auto song = std::make_unique<Song>();
    FillEmptyColumns(song->columns);
    song->orderList.fill(0);
    song->songLengthRows = 32;
    song->speed = 4;
    song->instrumentTable.fill(0);
    return song;
}

std::unique_ptr<Song> RichSong() {
    auto song = EmptySong();
    rich::Fill(*song);
    return song;
}

// Compares only the fields the file stores; in refused-file cases it shows the reader left the
// song untouched.
bool SameSong(const Song& a, const Song& b) {
    return a.columns == b.columns && a.orderList == b.orderList && a.songLengthRows == b.songLengthRows &&
           a.speed == b.speed && a.instrumentTable == b.instrumentTable && a.instrumentNames == b.instrumentNames;
}

// What every song must satisfy, whatever file it came from.
void ExpectConsistent(const Song& song, const std::string& what) {
    // 8192 cells is 256 patterns of 32 rows, so an order entry between 0 and 255 always indexes
    // inside a column.
    static_assert(std::tuple_size_v<TrackColumn> == 8192, "columns are fixed 8192-cell arrays");
    // The length is whole patterns: one to 99 positions of 32 rows each.
    EXPECT_EQ(song.songLengthRows % 32, 0) << what;
    EXPECT_GE(song.songLengthRows, 32) << what;
    EXPECT_LE(song.songLengthRows, 99 * 32) << what;
    EXPECT_GE(song.speed, 1) << what;
    EXPECT_LE(song.speed, 16) << what;
    for (int entry : song.orderList) {
        ASSERT_TRUE(entry >= 0 && entry <= 255) << what << ": order entry " << entry;
    }
    for (int32_t value : song.instrumentTable) {
        ASSERT_TRUE(value >= 0 && value <= 255) << what << ": instrument value " << value;
    }
    for (const String& name : song.instrumentNames) EXPECT_LE(name.size(), 21u) << what;
}

}  // namespace

TEST(SongFileWriter, NewSongIsTheExact1024ByteText) {
    auto song = EmptySong();
    std::string bytes = EncodeUtf8(ComposeSongText(*song));
    // Worked size with P = 1: 7 header characters + 16 columns × 32 cells + 256 order entries +
    // 249 instrument values = 7 + 512 + 256 + 249 = 1024; all are ASCII, so characters and bytes
    // agree.
    EXPECT_EQ(bytes.size(), 1024u);
    EXPECT_EQ(bytes, NewSongBytes());
}

TEST(SongFileWriter, OrderEntry200StoresPatterns0To200AndTwoByteCodes) {
    auto song = EmptySong();
    song->orderList[3] = 200;
    song->columns[ColumnIndex(ColumnKind::Note, 4)][CellIndex(200, 31)] = u'p';  // last stored cell
    song->columns[ColumnIndex(ColumnKind::Note, 4)][CellIndex(201, 0)] = u'q';   // pattern 201 is not stored
    // The highest order entry decides P: entry 200 means patterns 0..200 are stored, so P = 201,
    // and the 'q' in pattern 201 is dropped.
    EXPECT_EQ(StoredPatternCount(*song), 201);

    // Four note columns of '.', the fourth ending in the 'p', then twelve columns that hold '0'
    // when empty, each 201 × 32 cells long.
    std::string cells =
        std::string(3 * 201 * 32, '.') + std::string(201 * 32 - 1, '.') + "p" + std::string(12 * 201 * 32, '0');
    std::string expected = "VLX1";
    expected += std::string{'\x01', '\x04'};
    // The text is a string of characters whose codes are the stored values, so a value above 127
    // becomes two UTF-8 bytes.
    expected += "\xC3\x89";  // P = 201 = 0xC9
    expected += cells;
    expected += std::string(3, '\0') + "\xC3\x88" + std::string(252, '\0');  // entry 3 = 200 = 0xC8
    // The instrument table ends the text; no names follow because none past index 0 is set.
    expected += std::string(249, '\0');
    EXPECT_EQ(EncodeUtf8(ComposeSongText(*song)), expected);
}

TEST(SongFileWriter, PadsNamesUpToTheLastSetOneSoTheyComeBackInStep) {
    auto song = EmptySong();
    song->instrumentNames[2] = u"ab";
    song->instrumentNames[3] = u"cd";
    song->instrumentNames[0] = u"never stored";
    String text = ComposeSongText(*song);
    String blank(21, u' ');
    // Names start at index 1 and each is padded to 21 characters up to the last set one, so the
    // blank name 1 keeps "cd" in slot 3 when read back; name 0 is never written and loads empty.
    EXPECT_EQ(text.substr(NamesOffset(1)), blank + u"ab" + String(19, u' ') + u"cd" + String(19, u' '));

    auto loaded = EmptySong();
    ASSERT_TRUE(ReadSongText(text, *loaded));
    EXPECT_EQ(loaded->instrumentNames[1], blank);
    EXPECT_EQ(loaded->instrumentNames[3], u"cd" + String(19, u' '));
    // Slot 4 lies past the end of the text and reads as empty rather than as padding.
    EXPECT_EQ(loaded->instrumentNames[4], u"");
    EXPECT_EQ(loaded->instrumentNames[0], u"");
}

TEST(SongFileReader, ReadsUnpaddedNamesAsSlicesOf21) {
    String text = WidenLatin1(NewSongBytes());
    // The first name is exactly 21 characters, so the next slice starts at "second".
    text += String(u"first name is 21 char") + u"second";  // as a writer without padding leaves them
    auto song = EmptySong();
    ASSERT_TRUE(ReadSongText(text, *song));
    EXPECT_EQ(song->instrumentNames[1], u"first name is 21 char");
    EXPECT_EQ(song->instrumentNames[2], u"second");
    EXPECT_EQ(song->instrumentNames[3], u"");
}

TEST(SongFileRoundTrip, GivesBackEveryStoredField) {
    auto song = RichSong();
    rich::Check(*song);
    String text = ComposeSongText(*song);
    // Character 6 is P; RichSong uses pattern 255 in its order list, so P = 256.
    EXPECT_EQ(text[6], 256);  // pattern 255 is in the order list

    auto loaded = EmptySong();
    // Only entries 0..248 are stored, so the reader must leave index 250 as the target song had
    // it.
    loaded->instrumentTable[250] = 77;  // entries 249..254 are neither written nor read
    ASSERT_TRUE(ReadSongText(text, *loaded));
    rich::Check(*loaded);
    EXPECT_EQ(loaded->instrumentTable[250], 77);
    EXPECT_EQ(loaded->instrumentNames[3], u"lüd äö" + String(15, u' '));
    // Composing the loaded song gives back the same text, so no field was lost or altered in
    // either direction.
    EXPECT_EQ(ComposeSongText(*loaded), text);
}

// orderList[0] = 2 gives P = 3, so the '9' in pattern 3 is never written; loading into a rich song
// must also clear every cell the text does not cover, leaving an empty song with the one note.
TEST(SongFileRoundTrip, PatternsFromPOnComeBackEmpty) {
    auto song = EmptySong();
    song->orderList[0] = 2;
    song->columns[ColumnIndex(ColumnKind::Note, 2)][CellIndex(2, 5)] = u'e';
    song->columns[ColumnIndex(ColumnKind::Volume, 3)][CellIndex(3, 0)] = u'9';  // pattern 3 >= P
    auto loaded = RichSong();
    ASSERT_TRUE(ReadSongText(ComposeSongText(*song), *loaded));
    EXPECT_EQ(loaded->columns[ColumnIndex(ColumnKind::Note, 2)][CellIndex(2, 5)], u'e');
    // '0' is what an empty volume cell holds.
    EXPECT_EQ(loaded->columns[ColumnIndex(ColumnKind::Volume, 3)][CellIndex(3, 0)], u'0');
    TrackColumns expected;
    FillEmptyColumns(expected);
    expected[ColumnIndex(ColumnKind::Note, 2)][CellIndex(2, 5)] = u'e';
    EXPECT_TRUE(loaded->columns == expected);
}

struct HeaderCase {
    char16_t positions;
    char16_t speed;
    int songLengthRows;
    int loadedSpeed;
};
// Positions of 0 load as one pattern and anything over 99 as 99; speed 0 loads as 5 and anything
// over 16 as 16, while 1 and 16 stay as they are.
constexpr HeaderCase kHeaderCases[] = {
    {1, 4, 32, 4},          {99, 16, 99 * 32, 16},         {0, 0, 32, 5},       {1, 1, 32, 1},
    {100, 17, 99 * 32, 16}, {0xFFFF, 0xFFFF, 99 * 32, 16}, {50, 0, 50 * 32, 5},
};

TEST(SongFileReader, TakesLengthAndSpeedIntoTheirRanges) {
    for (const auto& c : kHeaderCases) {
        // NewSongBytes is plain ASCII, so widening gives its text directly, and the header
        // characters can then take values no single byte holds, such as 0xFFFF.
        String text = WidenLatin1(NewSongBytes());
        text[4] = c.positions;
        text[5] = c.speed;
        auto song = EmptySong();
        ASSERT_TRUE(ReadSongText(text, *song)) << int(c.positions) << " " << int(c.speed);
        EXPECT_EQ(song->songLengthRows, c.songLengthRows) << int(c.positions);
        EXPECT_EQ(song->speed, c.loadedSpeed) << int(c.speed);
    }
}

// Hostile and damaged files, as bytes on disk: whatever they hold, the reader stays inside the text, and the
// song is either exactly as it was or a consistent song.
enum class Outcome { Refused, Accepted, Either };
struct HostileCase {
    std::string name;
    std::string bytes;
    Outcome outcome;
};

// The base song has P = 3, a note in pattern 1, instrument value 200 and a non-ASCII name, so its
// text has characters that need two UTF-8 bytes; cut and changed derive damaged bytes from it at a
// character offset.
std::vector<HostileCase> HostileFiles() {
    auto base = EmptySong();
    base->orderList[0] = 2;  // P = 3
    base->columns[0][CellIndex(1, 4)] = u'w';
    base->instrumentTable[9] = 200;
    base->instrumentNames[1] = u"ö";
    const String text = ComposeSongText(*base);
    auto cut = [&](int length) { return EncodeUtf8(std::u16string_view(text).substr(0, length)); };
    auto changed = [&](int offset, char16_t value) {
        String copy = text;
        copy[offset] = value;
        return EncodeUtf8(copy);
    };

    // A P larger than the stored patterns or above 256 is refused, while a smaller one is still
    // accepted; 255 is the highest order entry or instrument value taken, and the names are
    // optional, so cuts inside or at them are accepted.
    std::vector<HostileCase> cases = {
        {"empty", "", Outcome::Refused},
        {"one byte", "V", Outcome::Refused},
        {"magic only", "VLX1", Outcome::Refused},
        {"header only", cut(7), Outcome::Refused},
        {"P = 0", changed(6, 0), Outcome::Refused},
        {"P = 300", changed(6, 300), Outcome::Refused},
        {"P = 256 with 3 stored", changed(6, 256), Outcome::Refused},
        {"P = 1 with 3 stored", changed(6, 1), Outcome::Accepted},
        {"order entry 256", changed(OrderListOffset(3) + 5, 256), Outcome::Refused},
        {"order entry 255", changed(OrderListOffset(3) + 255, 255), Outcome::Accepted},
        {"instrument value 300", changed(InstrumentTableOffset(3) + 248, 300), Outcome::Refused},
        {"instrument value 255", changed(InstrumentTableOffset(3), 255), Outcome::Accepted},
        {"other magic", changed(3, u'2'), Outcome::Refused},
        {"a whole song", EncodeUtf8(text), Outcome::Accepted},
        {"names cut", cut(NamesOffset(3) + 1), Outcome::Accepted},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + EncodeUtf8(text), Outcome::Accepted},
        {"invalid UTF-8 read as Latin-1", EncodeUtf8(text) + "\xFF", Outcome::Accepted},
        {"invalid UTF-8 cutting the header", "VLX1\x01\x04\xC3", Outcome::Refused},
    };
    // Cut at the start of every section and one character before it.
    for (int k = 1; k <= kTrackColumnCount; ++k) {
        // Cutting exactly where column k begins leaves the earlier columns whole but the text
        // short of the rest; every k must be refused.
        cases.push_back({"cut at column " + std::to_string(k), cut(ColumnOffset(3, k)), Outcome::Refused});
    }
    // The start of the instrument table and the last character before the names.
    for (int offset : {InstrumentTableOffset(3), NamesOffset(3) - 1}) {
        cases.push_back({"cut at " + std::to_string(offset), cut(offset), Outcome::Refused});
    }
    cases.push_back({"cut at the names", cut(NamesOffset(3)), Outcome::Accepted});

    // UTF-16 in both byte orders, with an odd byte left at the end.
    std::string little = "\xFF\xFE", big = "\xFE\xFF";
    // Each character becomes two bytes after the byte-order mark, low byte first for little-endian
    // and high byte first for big-endian.
    for (char16_t c : text) {
        little += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        big += {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
    }
    // A stray last byte cannot form a character and must not make the file refused.
    cases.push_back({"UTF-16 little-endian, odd length", little + "\x07", Outcome::Accepted});
    cases.push_back({"UTF-16 big-endian", big, Outcome::Accepted});
    cases.push_back({"UTF-16 cut inside the columns", little.substr(0, 301), Outcome::Refused});

    // The fixed seed gives the same noise on every run, so the outcomes are repeatable.
    std::mt19937 random(1234);
    std::string noise(5000, '\0');
    for (char& b : noise) b = static_cast<char>(random());
    cases.push_back({"binary", noise, Outcome::Refused});
    // Whether random bytes after a valid magic pass depends on those bytes, so only the agreement
    // and consistency checks apply to this case.
    cases.push_back({"binary after the magic", "VLX1" + noise, Outcome::Either});
    return cases;
}

TEST(SongFileReader, RefusesOrSafelyReadsHostileFiles) {
    auto before = RichSong();
    for (const HostileCase& c : HostileFiles()) {
        auto song = RichSong();
        String text = DecodeText(c.bytes);
        bool accepted = ReadSongText(text, *song);
        // ReadSongText and CheckSongText must agree on every text, hostile or not.
        EXPECT_EQ(accepted, CheckSongText(text) == SongTextFault::None) << c.name;
        if (c.outcome != Outcome::Either) {
            EXPECT_EQ(accepted, c.outcome == Outcome::Accepted) << c.name;
        }
        if (accepted) {
            ExpectConsistent(*song, c.name);
        } else {
            // A refused text must change no stored field, so a read never leaves a song partly
            // replaced.
            EXPECT_TRUE(SameSong(*song, *before)) << c.name << ": a refused file changed the song";
        }
    }
}

TEST(SongFileReader, DecodedUtf16AndUtf8GiveTheSameSong) {
    auto base = RichSong();
    String text = ComposeSongText(*base);
    std::string little = "\xFF\xFE";
    for (char16_t c : text) little += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    // UTF-8, UTF-8 with a byte-order mark and UTF-16 little-endian with a stray last byte must all
    // decode to the same rich song.
    for (const std::string& bytes : {EncodeUtf8(text), "\xEF\xBB\xBF" + EncodeUtf8(text), little + "\x01"}) {
        auto song = EmptySong();
        ASSERT_TRUE(ReadSongText(DecodeText(bytes), *song));
        rich::Check(*song);
    }
}

struct FaultCase {
    const char* name;
    std::u16string text;
    SongTextFault fault;
};

TEST(SongFileReader, NamesTheFaultOfARefusedText) {
    String good = WidenLatin1(NewSongBytes());
    auto with = [&](int offset, char16_t value) {
        String copy = good;
        copy[offset] = value;
        return copy;
    };
    // Truncated covers both a text shorter than the header and a P whose columns would run past
    // the end, since the new song holds one pattern; 0x1000 is far above the 255 an instrument
    // value may be.
    const FaultCase cases[] = {
        {"new song", good, SongTextFault::None},
        {"too short", good.substr(0, 1023), SongTextFault::Truncated},
        {"six characters", good.substr(0, 6), SongTextFault::Truncated},
        {"magic", with(0, u'v'), SongTextFault::NotASong},
        {"P = 0", with(6, 0), SongTextFault::PatternCount},
        {"P = 257", with(6, 257), SongTextFault::PatternCount},
        {"P = 2 with 1 stored", with(6, 2), SongTextFault::Truncated},
        {"order", with(OrderListOffset(1) + 17, 256), SongTextFault::OrderEntry},
        {"instrument", with(InstrumentTableOffset(1) + 100, 0x1000), SongTextFault::InstrumentValue},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckSongText(c.text), c.fault) << c.name;
}
