/*
 * These tests cover the two text entries, the song name and the current instrument's name. They
 * drive the app through clicks at screen points, typed codes and key presses, each followed by an
 * Update. The fixture adds one helper per entry box, plus access to the name of the instrument the
 * editor points at. The cases check which characters are accepted, the length limits, erasing,
 * Enter, the effect on the transport and the pattern, and saving while an entry is open.
 * Table-driven tests call RestartApp before each case, so no entry or name carries over.
 */
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/editor/TextEntry.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "tests/editor/EditorFixture.h"

class TextEntry : public EditorTest {
protected:
    // Each click is followed by an Update, so the entry is open before the test types into it.
    void ClickSongName() {
        Click(100, 450);
        RunUpdate();
    }
    void ClickInstrumentName() {
        Click(400, 130);
        RunUpdate();
    }
    // This is a reference into the song's name table, indexed by the editor's current instrument.
    // Writes go to the song, and it follows any change of instrument.
    String& InstrumentName() { return song().instrumentNames[editor().currentInstrument]; }
};

TEST_F(TextEntry, TextCharactersAreExactlyTheFiftyOneOfTheSet) {
    // The count is 3 umlauts, the space, 26 lower-case letters, 11 signs and 10 digits:
    // 3+1+26+11+10 = 51.
    const std::u16string accepted = u"\u00FC\u00E4\u00F6 abcdefghijklmnopqrstuvwxyz!-._()&+[]/1234567890";
    ASSERT_EQ(accepted.size(), 51u);
    for (char16_t ch : accepted) EXPECT_TRUE(IsTextChar(ch)) << static_cast<int>(ch);
    int count = 0;
    // Every 16-bit code is scanned, so any extra accepted character pushes the count above 51. The
    // codes on the next line sit outside that range, and some share their low 16 bits with
    // accepted characters, so a narrowing cast would be caught.
    for (int code = 0; code < 0x10000; ++code) count += IsTextChar(code) ? 1 : 0;
    EXPECT_EQ(count, 51);
    for (int code : {-1, 0x10000 + 0xFC, 0x10000 + 'a', 0x10FFFF, 0x7FFFFFFF}) EXPECT_FALSE(IsTextChar(code)) << code;
}

// Characters typed into each entry, one per Update, and the text they give.
struct TypingCase {
    const char* name;
    std::u16string start;
    std::vector<int> typed;
    std::u16string result;
};

TEST_F(TextEntry, SongNameAppendsTextCharactersUpTo32) {
    const std::u16string name31(31, u'k');
    const std::vector<TypingCase> cases = {
        {"capitals refused", u"", {'A', 'b', ' ', 'c'}, u"b c"},
        {"appends to a name", u"tune", {'.', 'd', 'a', 't'}, u"tune.dat"},
        {"umlauts and signs",
         u"",
         {0xFC, 0xE4, 0xF6, '!', '(', ')', '&', '+', '[', ']', '/', '_'},
         u"\u00FC\u00E4\u00F6!()&+[]/_"},
        {"refused signs and codes",
         u"x",
         {'\\', ':', 'Z', 0xDC, 127, 9, 31, 0x10000 + 'a', 0x10000 + 37, 0x1F600, 0xD83D},
         u"x"},
        {"stops at 32", name31, {'a', 'b', 'c'}, name31 + u"a"},
        {"a longer loaded name only shrinks", std::u16string(40, u'z'), {'a'}, std::u16string(40, u'z')},
    };
    // In "stops at 32", the 31 k's plus 'a' reach 32, and 'b' and 'c' are refused. A loaded
    // 40-character name is neither cut nor extended.
    for (const auto& c : cases) {
        RestartApp();
        editor().songName = c.start;
        ClickSongName();
        for (int ch : c.typed) TypeCode(ch);
        EXPECT_EQ(editor().songName, c.result) << c.name;
        EXPECT_TRUE(editor().songNameEntry) << c.name;
    }
}

TEST_F(TextEntry, SongNameBackspaceAndDeleteRemoveOneCharacterAndEnterEnds) {
    editor().songName = std::u16string(32, u'a');
    ClickSongName();
    PressAndUpdate(KeyCode::kBackspace);
    EXPECT_EQ(editor().songName.size(), 31u);
    PressAndUpdate(KeyCode::kDelete);
    EXPECT_EQ(editor().songName.size(), 30u);
    editor().songName = u"";
    // Backspace on an empty name leaves it empty and keeps the entry open.
    PressAndUpdate(KeyCode::kBackspace);
    EXPECT_EQ(editor().songName, u"");
    TypeCode('x');
    PressAndUpdate(KeyCode::kEnter);
    EXPECT_FALSE(editor().songNameEntry);
    TypeCode('y');  // no longer typed into the name
    EXPECT_EQ(editor().songName, u"x");
}

TEST_F(TextEntry, InstrumentNameIsPaddedTo21OnEnter) {
    const std::vector<TypingCase> cases = {
        {"four letters", u"old", {'b', 'a', 's', 's'}, u"bass" + std::u16string(17, u' ')},
        {"empty", u"old", {}, std::u16string(21, u' ')},
        {"stops at 21", u"", std::vector<int>(25, 'o'), std::u16string(21, u'o')},
        {"capitals and colons refused", u"", {'L', 'e', ':', 'a', 'd'}, u"ead" + std::u16string(18, u' ')},
    };
    for (const auto& c : cases) {
        RestartApp();
        editor().currentInstrument = 3;
        InstrumentName() = c.start;
        // Enter pads with spaces to 21, so "bass" gets 17 spaces and an empty name becomes 21
        // spaces.
        ClickInstrumentName();  // empties the name
        for (int ch : c.typed) TypeCode(ch);
        PressAndUpdate(KeyCode::kEnter);
        EXPECT_EQ(InstrumentName(), c.result) << c.name;
        EXPECT_FALSE(editor().instrumentNameEntry) << c.name;
    }
}

TEST_F(TextEntry, InstrumentNameLoadedLongerThan21IsKeptOnEnter) {
    const std::u16string loaded(30, u'q');
    // The entry is opened before the long name is set, so the click's emptying misses it. 'x' is
    // refused because 30 already exceeds 21, and Enter neither pads nor trims the name.
    ClickInstrumentName();
    InstrumentName() = loaded;
    TypeCode('x');
    PressAndUpdate(KeyCode::kEnter);
    EXPECT_EQ(InstrumentName(), loaded);
}

TEST_F(TextEntry, InstrumentNameBackspaceEmptiesItAtOnce) {
    for (int key : {KeyCode::kBackspace, KeyCode::kDelete}) {
        RestartApp();
        ClickInstrumentName();
        Type(u"lead");
        PressAndUpdate(key);
        EXPECT_EQ(InstrumentName(), u"") << key;
        EXPECT_TRUE(editor().instrumentNameEntry) << key;
    }
}

TEST_F(TextEntry, EveryClickOnTheInstrumentBoxEmptiesTheNameAgain) {
    ClickInstrumentName();
    Type(u"pad");
    ClickInstrumentName();
    EXPECT_EQ(InstrumentName(), u"");
}

TEST_F(TextEntry, TypingFollowsTheCurrentInstrument) {
    ClickInstrumentName();
    Type(u"ab");
    // The names show the current instrument moving from 1 to 2, and later typing goes to the new
    // one.
    Click(580, 150);  // instrument spinner +1
    RunUpdate();
    Type(u"cd");
    EXPECT_EQ(song().instrumentNames[1], u"ab");
    EXPECT_EQ(song().instrumentNames[2], u"cd");
}

TEST_F(TextEntry, StartingAnEntryWhileEditingForcesStandbyAndSilence) {
    for (bool songBox : {true, false}) {
        RestartApp();
        EnterEditing();
        // Every channel state is set to 1 first, so any channel the entry fails to silence stays
        // nonzero. Channels 1 to 8 are checked.
        audio.state.fill(1);
        if (songBox) {
            ClickSongName();
        } else {
            ClickInstrumentName();
        }
        EXPECT_EQ(transport().mode, TransportMode::Standby) << songBox;
        EXPECT_EQ(transport().statusText, u"Editing...") << songBox;
        for (int channel = 1; channel <= 8; ++channel) EXPECT_EQ(audio.state[channel], 0) << channel;
        PressAndUpdate(KeyCode::kEnter);
        EXPECT_EQ(transport().mode, TransportMode::Standby) << songBox;
    }
}

TEST_F(TextEntry, TypedTextNeverReachesThePattern) {
    EnterEditing();
    ClickSongName();
    Type(u"yq");
    PressAndUpdate(KeyCode::kEnter);
    EXPECT_EQ(editor().songName, u"yq");
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 0), u'.');
    EXPECT_EQ(Cell(ColumnKind::Note, 1, 1), u'.');
    EXPECT_EQ(editor().cursorLine, 1);
}

// With both boxes open the song name takes the characters, however fast they come; Backspace and Delete
// erase in both, and Enter closes both.
TEST_F(TextEntry, BothEntriesActiveTheSongNameTakesTheCharacters) {
    ClickSongName();
    ClickInstrumentName();
    // Both characters are queued before a single Update, and both must land in the song name.
    input.TypedChar('a');
    input.TypedChar('b');
    RunUpdate();
    EXPECT_EQ(editor().songName, u"ab");
    EXPECT_EQ(InstrumentName(), u"");
    TypeCode('c');
    EXPECT_EQ(editor().songName, u"abc");
    PressAndUpdate(KeyCode::kBackspace);
    EXPECT_EQ(editor().songName, u"ab");
    EXPECT_EQ(InstrumentName(), u"");
    PressAndUpdate(KeyCode::kEnter);
    EXPECT_FALSE(editor().songNameEntry);
    EXPECT_FALSE(editor().instrumentNameEntry);
}

TEST_F(TextEntry, SaveUsesTheNameTypedSoFar) {
    std::string folder = (std::filesystem::temp_directory_path() / "vonq-entry-XXXXXX").native();
    // mkdtemp replaces the XXXXXX in the string's own buffer, so folder then names the created
    // directory.
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    OverrideSongsFolder(DecodeFileName(folder));
    ClickSongName();
    Type(u"ab");
    // F11 saves while the song-name entry stays open.
    PressAndUpdate(KeyCode::F(11));
    EXPECT_TRUE(editor().songNameEntry);
    // No file has the name, so the save goes ahead unasked, under the name typed so far.
    EXPECT_EQ(transport().statusText, u"File Saved...");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(folder) / "ab"));
    EXPECT_TRUE(dialogs.asked.empty());
    // The override is cleared before the folder is removed, so later tests use the usual songs
    // folder.
    OverrideSongsFolder(String());
    std::filesystem::remove_all(folder);
}
