/*
 * Drives one tracker through the AppTest fixture: keys and clicks are fed in, an Update is run,
 * and the mode, status text, player channels, song and editor fields are read back. Each fixture
 * test starts from a tracker whose Create has already run. NextTransportStep is also checked on
 * its own, row by row, against a table covering every mode and command. Most tests rely on the
 * order of input first, then RunUpdate. Playing's status text shows only one Update after the key
 * that starts it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "app/core/Layout.h"
#include "app/core/Song.h"
#include "app/core/Transport.h"
#include "app/core/UndoHistory.h"
#include "tests/fakes/AppFixture.h"

class TransportTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        RunCreate();
    }
};

TEST_F(TransportTest, StartsInStandby) {
    EXPECT_EQ(transport().mode, TransportMode::Standby);
    EXPECT_EQ(transport().statusText, u"Standby...");
    EXPECT_EQ(LayoutLabel(editor().layout), u"DE");
    EXPECT_EQ(editor().cursorLine, 1);
    EXPECT_EQ(editor().cursorColumn, 1);
}

// One row per key sequence: the mode and status text after each key, starting from Standby.
struct TransportCase {
    // Printed only when a row fails, to tell the rows apart.
    const char* name;
    // Key codes hit in order, each followed by its own Update.
    std::vector<int> keys;
    TransportMode mode;
    std::u16string status;
};

TEST_F(TransportTest, KeysSwitchModesAsTheTransitionTableSays) {
    const std::vector<TransportCase> cases = {
        {"Space enters Editing", {KeyCode::kSpace}, TransportMode::Editing, u"Editing..."},
        {"Space twice returns to Standby", {KeyCode::kSpace, KeyCode::kSpace}, TransportMode::Standby, u"Standby..."},
        {"F2 plays from Standby", {KeyCode::F(2)}, TransportMode::Playing, u"Playing..."},
        {"F1 plays from Editing", {KeyCode::kSpace, KeyCode::F(1)}, TransportMode::Playing, u"Playing..."},
        {"F2 stops playback", {KeyCode::F(2), KeyCode::F(2)}, TransportMode::Standby, u"Standby..."},
        {"F1 stops playback", {KeyCode::F(1), KeyCode::F(1)}, TransportMode::Standby, u"Standby..."},
        {"Space stops playback", {KeyCode::F(2), KeyCode::kSpace}, TransportMode::Standby, u"Standby..."},
    };
    for (const auto& c : cases) {
        // Without the reset, each case would start from the mode the previous case left behind
        // rather than from Standby.
        ResetApp();  // a fresh tracker per case
        RunCreate();
        for (int key : c.keys) {
            Hit(key);
            RunUpdate();
        }
        RunUpdate();  // entering Playing shows its status from the next Update
        EXPECT_EQ(transport().mode, c.mode) << c.name;
        EXPECT_EQ(transport().statusText, c.status) << c.name;
    }
}

// One row per mode and command: the mode the step leads to and the status it shows at once (none: the
// status text stays as it was).
struct TransportStepCase {
    TransportMode from;
    TransportCommand command;
    TransportMode mode;
    std::optional<std::u16string_view> status;
};
// Nine rows, three modes by three commands. Only a PlayOrStop that leads into Playing, or a
// SoundLost, leaves the status unset at once. SoundLost changes only Playing, which it sends to
// Standby.
constexpr TransportStepCase kTransportStepCases[] = {
    {TransportMode::Standby, TransportCommand::EditOrStop, TransportMode::Editing, u"Editing..."},
    {TransportMode::Editing, TransportCommand::EditOrStop, TransportMode::Standby, u"Standby..."},
    {TransportMode::Playing, TransportCommand::EditOrStop, TransportMode::Standby, u"Standby..."},
    {TransportMode::Standby, TransportCommand::PlayOrStop, TransportMode::Playing, std::nullopt},
    {TransportMode::Editing, TransportCommand::PlayOrStop, TransportMode::Playing, std::nullopt},
    {TransportMode::Playing, TransportCommand::PlayOrStop, TransportMode::Standby, u"Standby..."},
    {TransportMode::Standby, TransportCommand::SoundLost, TransportMode::Standby, std::nullopt},
    {TransportMode::Editing, TransportCommand::SoundLost, TransportMode::Editing, std::nullopt},
    {TransportMode::Playing, TransportCommand::SoundLost, TransportMode::Standby, std::nullopt},
};

TEST(NextTransportStep, EveryModeAndCommandLeadsWhereTheTableSays) {
    for (const auto& c : kTransportStepCases) {
        const TransportStep step = NextTransportStep(c.from, c.command);
        // Modes and commands are printed as their integer values, so a failing row can be found in
        // the table.
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.from) << ", command "
                                        << static_cast<int>(c.command));
        EXPECT_EQ(step.mode, c.mode);
        EXPECT_EQ(step.status, c.status);
    }
}

TEST_F(TransportTest, PlayingStatusAppearsOneUpdateAfterTheKey) {
    Hit(KeyCode::F(2));
    RunUpdate();
    EXPECT_EQ(transport().mode, TransportMode::Playing);
    // After the first Update the mode has switched but the text still reads Standby.
    EXPECT_EQ(transport().statusText, u"Standby...");
    RunUpdate();
    EXPECT_EQ(transport().statusText, u"Playing...");
}

TEST_F(TransportTest, F1PlaysFromTheStartAndF2FromTheCurrentPosition) {
    // Set directly, with no input, to show that F2 keeps the position and F1 clears it.
    transport().position = 3;
    Hit(KeyCode::F(2));
    RunUpdate();
    EXPECT_EQ(transport().position, 3);
    Hit(KeyCode::F(2));
    RunUpdate();
    Hit(KeyCode::F(1));
    RunUpdate();
    EXPECT_EQ(transport().position, 0);
    EXPECT_EQ(transport().tick, 0);
    EXPECT_EQ(transport().playRow, 0);
    EXPECT_EQ(editor().cursorLine, 1);
}

TEST_F(TransportTest, PlayAndEditButtonsActLikeTheirKeys) {
    Click(517, 321);  // play
    RunUpdate();
    EXPECT_EQ(transport().mode, TransportMode::Playing);
    Click(517, 340);  // edit button stops
    RunUpdate();
    EXPECT_EQ(transport().mode, TransportMode::Standby);
    // From Standby the same edit button enters Editing, as EditOrStop does for Space.
    Click(517, 340);
    RunUpdate();
    EXPECT_EQ(transport().mode, TransportMode::Editing);
}

TEST_F(TransportTest, ChannelKeysAndButtonsToggleTheirChannel) {
    // F5 through F8 map to channelOn[0] through [3]. Each press flips the flag, so two presses
    // restore it.
    Hit(KeyCode::F(5));
    RunUpdate();
    EXPECT_EQ(player().channelOn[0], false);
    Hit(KeyCode::F(5));
    RunUpdate();
    EXPECT_EQ(player().channelOn[0], true);

    Hit(KeyCode::F(8));
    RunUpdate();
    EXPECT_EQ(player().channelOn[3], false);
    Click(120, 418);  // channel 2's button
    RunUpdate();
    EXPECT_EQ(player().channelOn[1], false);

    for (float x : {44.0f, 98.0f}) {  // the bounds of channel 1's button
        Click(x, 418);
        RunUpdate();
        EXPECT_EQ(player().channelOn[0], true) << x;
    }
}

TEST_F(TransportTest, ChannelTogglesWorkWhilePlaying) {
    Hit(KeyCode::F(2));
    RunUpdate();
    // F6 flips channelOn[1] even though the mode is Playing.
    Hit(KeyCode::F(6));
    RunUpdate();
    EXPECT_EQ(player().channelOn[1], false);
}

TEST_F(TransportTest, LayoutFieldAlternatesAndItsMiddleIsDead) {
    // At x 570 the layout stays DE, at 571 it becomes US, and a click at 520 then turns it back to
    // DE.
    Click(570, 450);
    RunUpdate();
    EXPECT_EQ(LayoutLabel(editor().layout), u"DE");
    Click(571, 450);
    RunUpdate();
    EXPECT_EQ(editor().layout, KeyboardLayout::Us);
    EXPECT_EQ(LayoutLabel(editor().layout), u"US");
    Click(520, 450);
    RunUpdate();
    EXPECT_EQ(editor().layout, KeyboardLayout::De);
    EXPECT_EQ(LayoutLabel(editor().layout), u"DE");
}

TEST_F(TransportTest, UndoButtonTakesBackTheLatestChange) {
    // Written straight into the song with no input. A single click on the undo button at (580,
    // 345) returns the cell to '.'.
    song().columns[0][0] = u'q';
    Click(580, 345);
    RunUpdate();
    EXPECT_EQ(song().columns[0][0], u'.');
}

TEST_F(TransportTest, FirstUpdateClampsTheCurrentInstrument) {
    // Only the current instrument, 1, is clamped: WAV and ENV rise to 1 and the other fields
    // settle at 0.
    RunUpdate();
    EXPECT_EQ(InstrumentValue(song(), 1, InstrumentField::WAV), 1);
    EXPECT_EQ(InstrumentValue(song(), 1, InstrumentField::ENV), 1);
    for (auto field : {InstrumentField::PWM, InstrumentField::E2P, InstrumentField::SWPAMT, InstrumentField::SPD,
                       InstrumentField::ARP1, InstrumentField::ARP2}) {
        EXPECT_EQ(InstrumentValue(song(), 1, field), 0);
    }
    EXPECT_EQ(InstrumentValue(song(), 2, InstrumentField::WAV), 0);  // records never made current stay as they are
}

TEST_F(TransportTest, SpinnersClampOutOfRangeValuesEveryUpdateOutsidePlaying) {
    editor().editOctave = 9;
    song().speed = 0;
    song().songLengthRows = 200 * 32;
    song().orderList[0] = 300;
    InstrumentValue(song(), 1, InstrumentField::SWPAMT) = 0x1FF;
    // One Update brings every value into range. Octave 9 becomes 3, speed 0 becomes 1, 200
    // positions become 99 (3168 rows), order entry 300 becomes 255, and SWPAMT 0x1FF becomes 0xFF.
    RunUpdate();
    EXPECT_EQ(editor().editOctave, 3);
    EXPECT_EQ(song().speed, 1);
    EXPECT_EQ(song().songLengthRows, 99 * 32);
    EXPECT_EQ(song().orderList[0], 255);
    EXPECT_EQ(InstrumentValue(song(), 1, InstrumentField::SWPAMT), 0xFF);  // SWP 31 → 15, AMT 15
}

TEST_F(TransportTest, LengthSpinnerStopsAtOneAndNinetyNinePositions) {
    // The song starts at one position (32 rows), so this decrement leaves it there. At 99
    // positions the increment at x 495 does nothing, and a decrement then gives 98 × 32 = 3136.
    Click(475, 390);  // decrement at 1 position
    RunUpdate();
    EXPECT_EQ(song().songLengthRows, 32);
    song().songLengthRows = 99 * 32;
    Click(495, 390);
    RunUpdate();
    EXPECT_EQ(song().songLengthRows, 99 * 32);
    Click(475, 390);
    RunUpdate();
    EXPECT_EQ(song().songLengthRows, 98 * 32);
}

TEST_F(TransportTest, NibbleSpinnersEditTheirHalfOfSwpAmt) {
    // After this first Update instrument 1's SWPAMT is 0. Each nibble spinner then adds 1 to its
    // own half, giving 0x11.
    RunUpdate();
    Click(580, 198);  // SWP +1
    RunUpdate();
    Click(580, 258);  // AMT +1
    RunUpdate();
    EXPECT_EQ(InstrumentValue(song(), 1, InstrumentField::SWPAMT), 0x11);
}

TEST_F(TransportTest, InstrumentSpinnersActOnTheNewCurrentInstrument) {
    RunUpdate();
    // One click raises the instrument to 2; in the same Update its record is clamped.
    Click(580, 150);
    RunUpdate();
    EXPECT_EQ(editor().currentInstrument, 2);
    EXPECT_EQ(InstrumentValue(song(), 2, InstrumentField::WAV), 1);
}

TEST_F(TransportTest, NoSpinnerReactsWhilePlaying) {
    Hit(KeyCode::F(2));
    RunUpdate();
    Click(495, 378);  // speed +1
    RunUpdate();
    // Speed stays at 4, its value after Create, because the click was ignored.
    EXPECT_EQ(song().speed, 4);
    song().speed = 40;
    RunUpdate();
    EXPECT_EQ(song().speed, 40);  // not clamped either
}

TEST_F(TransportTest, OrderEntrySpinnerEditsTheEntryAtThePosition) {
    transport().position = 2;
    // Raises orderList at the current position, here entry 2, from 0 to 1. Entry 0 is left
    // untouched.
    Click(405, 18);
    RunUpdate();
    EXPECT_EQ(song().orderList[2], 1);
    EXPECT_EQ(song().orderList[0], 0);
}

TEST_F(TransportTest, RowGuardWrapsThePlayRow) {
    // With the default 32-row song, row 32 wraps to 0. With a 64-row song, row −1 becomes 32.
    transport().playRow = 32;
    RunUpdate();
    EXPECT_EQ(transport().playRow, 0);
    transport().playRow = -1;
    song().songLengthRows = 64;
    RunUpdate();
    EXPECT_EQ(transport().playRow, 32);
}

TEST_F(TransportTest, PatternBaseFollowsTheOrderListEveryUpdate) {
    song().orderList[0] = 5;
    RunUpdate();
    // Order entry 5 times 32 rows per pattern gives a base of 160.
    EXPECT_EQ(transport().patternBase, 160);
}
