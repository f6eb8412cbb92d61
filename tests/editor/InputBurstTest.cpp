// Input that comes faster than the Updates (a stall, a burst of typing) is handled whole in the Update that
// takes it, in the order it was typed: as if each key had had an Update of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/editor/EditorFixture.h"
#include "tests/fakes/ScriptedInput.h"

namespace {

// A key as the host delivers it: its hit, the character it types (if any), its release.
std::vector<Event> Key(int code, int typed = 0) {
    std::vector<Event> events = {{Ev::Press, code}};
    if (typed != 0) events.push_back({Ev::Char, typed});
    events.push_back({Ev::Release, code});
    return events;
}
std::vector<Event> Letters(const std::string& text) {
    std::vector<Event> events;
    for (char c : text) {
        const int code = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : (c == '-' ? 189 : c);  // 189: the minus key
        for (const Event& e : Key(code, c)) events.push_back(e);
    }
    return events;
}
std::vector<Event> operator+(std::vector<Event> a, const std::vector<Event>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class InputBursts : public EditorTest {
protected:
    std::u16string NoteCells(int rows) {
        std::u16string cells;
        for (int row = 0; row < rows; ++row) cells.push_back(Cell(ColumnKind::Note, 1, row));
        return cells;
    }
};

}  // namespace

TEST_F(InputBursts, EveryKeyOfABurstIsHandledInOneUpdateInTheOrderTyped) {
    const std::vector<Event> down = Key(KeyCode::kDown, KeyCode::kDown + kTypedCharBit);
    const std::vector<Event> up = Key(KeyCode::kUp, KeyCode::kUp + kTypedCharBit);
    struct Case {
        const char* what;
        std::vector<Event> burst;
        std::u16string notes;  // channel 1's note cells of rows 0..5 after the one Update
        int cursorLine;
    };
    const Case cases[] = {
        {"four notes", Letters("qwer"), u"qwer..", 5},
        {"a move between notes", Letters("q") + down + Letters("w"), u"q.w...", 4},
        {"a move back over a note", Letters("qw") + up + up + Letters("e"), u"ew....", 2},
        {"a note on the same key twice", Letters("qq"), u"qq....", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestartApp();
        EnterEditing();
        Deliver(input, c.burst);
        RunUpdate();
        EXPECT_EQ(NoteCells(6), c.notes);
        EXPECT_EQ(editor().cursorLine, c.cursorLine);
    }
}

// The song name box takes the whole name typed at once, and Return after it ends the entry with the name
// complete; Backspace in the same burst takes back the last character.
TEST_F(InputBursts, ANameTypedAtOnceIsWhole) {
    Deliver(input, {{Ev::Move, 100, 450},
                    {Ev::Press, KeyCode::kLeftButton},
                    {Ev::Release, KeyCode::kLeftButton}});  // the name box
    Deliver(input, Letters("hello-world") + Key(KeyCode::kBackspace, KeyCode::kBackspace) + Letters("d") +
                       Key(KeyCode::kEnter, KeyCode::kEnter));
    RunUpdate();
    EXPECT_EQ(editor().songName, u"hello-world");
    EXPECT_FALSE(editor().songNameEntry);
}

// Ctrl+Z pressed three times before one Update undoes three steps, as three Updates would.
TEST_F(InputBursts, RepeatedUndoInOneUpdateUndoesEachTime) {
    EnterEditing();
    Type(u"qwer");
    ASSERT_EQ(NoteCells(4), u"qwer");
    std::vector<Event> undos = {{Ev::Press, KeyCode::kControl}};
    for (int i = 0; i < 3; ++i) undos = undos + Key(KeyCode::kZ);
    undos.push_back({Ev::Release, KeyCode::kControl});
    Deliver(input, undos);
    RunUpdate();
    EXPECT_EQ(NoteCells(4), u"q...");
}

// The close button after a burst of notes: the notes are written first, then the close is asked about.
TEST_F(InputBursts, ACloseAfterABurstComesAfterItsNotes) {
    EnterEditing();
    Deliver(input, Letters("qw") + Key(KeyCode::kCloseKey));
    RunUpdate();
    EXPECT_EQ(NoteCells(2), u"qw");
}
