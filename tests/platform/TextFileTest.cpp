/*
 * Checks how raw bytes become UTF-16 text. DecodeText is driven by a table of byte strings and
 * their expected results. LoadTextFile is checked through real files in a temporary folder: the
 * path forms it accepts, files longer than one read chunk, non-ASCII names and every case that
 * yields empty text.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/TextFile.h"
#include "tests/platform/FileTestSupport.h"

TEST(DecodeText, ByteOrderMarksUtf8AndLatin1Fallback) {
    struct Case {
        const char* name;
        std::string bytes;
        String text;
    };
    // The table fixes the order of choices. A UTF-16 mark wins, and its bytes are paired with no
    // UTF-8 check, dropping an odd last byte. Otherwise the whole input must be valid
    // one-to-three-byte UTF-8, overlong and surrogate-half forms included, or else every byte
    // becomes one character. For C3 A9 FF the FF fails, so even the valid C3 A9 turns into two
    // characters.
    const Case cases[] = {
        {"empty", "", u""},
        {"UTF-16 LE", Hex("FF FE 41 00 42 00"), u"AB"},
        {"UTF-16 BE", Hex("FE FF 00 41 00 42"), u"AB"},
        {"UTF-16 LE, odd last byte dropped", Hex("FF FE 41 00 42"), u"A"},
        {"UTF-16 BE, mark only", Hex("FE FF"), u""},
        {"UTF-16 LE, surrogate pair kept", Hex("FF FE 3C D8 B5 DF"), u"\U0001F3B5"},
        {"UTF-16 LE, not UTF-8 checked", Hex("FF FE E9 00"), u"\u00E9"},
        {"two-byte", Hex("C3 A9"), u"\u00E9"},
        {"two-byte limits", Hex("C2 80 DF BF"), u"\u0080\u07FF"},
        {"three-byte", Hex("E2 82 AC EF BF BF"), u"\u20AC\uFFFF"},
        {"halves of a pair as the program writes them", Hex("ED A0 BC ED BE B5"), u"\U0001F3B5"},
        {"overlong two-byte", Hex("C0 80"), String(1, u'\0')},
        {"UTF-8 mark skipped", Hex("EF BB BF 41"), u"A"},
        {"UTF-8 mark only", Hex("EF BB BF"), u""},
        {"NUL byte", Hex("41 00 42"), String(u"A\0B", 3)},
        {"invalid byte", Hex("41 FF 42"), u"A\u00FFB"},
        {"single byte FE", Hex("FE"), u"\u00FE"},
        {"Latin-1 word", Hex("63 61 66 E9 0A"), u"caf\u00E9\n"},
        {"stray continuation byte", Hex("41 80 42"), u"A\u0080B"},
        {"Latin-1 pair that looks like a sequence", Hex("A3 A9"), u"\u00A3\u00A9"},
        {"two-byte cut off", Hex("41 C3"), u"A\u00C3"},
        {"three-byte cut off", Hex("41 E2 82"), u"A\u00E2\u0082"},
        {"bad continuation", Hex("E2 28 A1"), u"\u00E2(\u00A1"},
        {"four-byte lead", Hex("F0 9F 8E B5"), u"\u00F0\u009F\u008E\u00B5"},
        {"one bad byte makes all Latin-1", Hex("C3 A9 FF"), u"\u00C3\u00A9\u00FF"},
        {"mark dropped before Latin-1", Hex("EF BB BF C3 28"), u"\u00C3("},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeText(c.bytes), c.text) << c.name;
}

class LoadTextFileTest : public FileTest {};

TEST_P(LoadTextFileTest, BareNamesAreReadFromTheDataFolder) {
    std::filesystem::create_directories(folder() / "data" / "songs");
    WriteBytes(folder() / "data" / "songs" / "a.dat", "VLX1\xC3\xA9");
    EXPECT_EQ(LoadTextFile(u"songs/a.dat"), u"VLX1\u00E9");
    EXPECT_EQ(LoadTextFile(u"kelvaron://data/songs/a.dat"), u"VLX1\u00E9");
    EXPECT_EQ(LoadTextFile(ProgramPath(folder() / "data" / "songs" / "a.dat")), u"VLX1\u00E9");
}

// A sequence cut by a read chunk's end is still one character, and a bad byte far into the file still makes
// the whole text Latin-1.
TEST_P(LoadTextFileTest, DecodesTheWholeFileAcrossReadChunks) {
    // The lead byte C3 lands at offset 4095 and A9 at offset 4096, on either side of a 4096-byte
    // boundary.
    std::string head(4095, 'a');
    WriteBytes(folder() / "long.txt", head + "\xC3\xA9" + std::string(5000, 'b'));
    EXPECT_EQ(LoadTextFile(ProgramPath(folder() / "long.txt")), String(4095, u'a') + u"\u00E9" + String(5000, u'b'));

    // These are the same bytes with FF last. UTF-8 is then rejected for the whole file, so the é
    // read far earlier becomes two characters.
    WriteBytes(folder() / "late.txt", head + "\xC3\xA9" + std::string(5000, 'b') + "\xFF");
    EXPECT_EQ(LoadTextFile(ProgramPath(folder() / "late.txt")),
              String(4095, u'a') + u"\u00C3\u00A9" + String(5000, u'b') + u"\u00FF");
}

TEST_P(LoadTextFileTest, WhatCannotBeReadGivesEmptyText) {
    std::filesystem::create_directories(folder() / "data" / "songs");
    WriteBytes(folder() / "data" / "empty.dat", "");
    // None of these failures is reported apart from the result: each gives the same empty text as
    // an empty file.
    const String paths[] = {
        u"missing.dat",
        u"nofolder/missing.dat",
        u"songs",  // a folder
        u"empty.dat",
        u"kelvaron://temp/a.dat",  // a scheme folder that does not exist
        ProgramPath(folder()),
    };
    for (const auto& path : paths) EXPECT_EQ(LoadTextFile(path), u"") << EncodeUtf8(path);
}

TEST_P(LoadTextFileTest, NonAsciiFileNames) {
    String name = u"Lied \u00E9 \u65E5\u672C \U0001F3B5.dat";
    std::filesystem::create_directories(folder() / "data");
    // The bytes written are the name in UTF-8, so the load finds the file only if the name,
    // surrogate pair included, is converted the same way.
    WriteBytes(folder() / "data" / "Lied \xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB5.dat", "ok");
    EXPECT_EQ(LoadTextFile(name), u"ok");
}

INSTANTIATE_FILE_TEST(LoadTextFileTest);
