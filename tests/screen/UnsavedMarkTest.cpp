// The unsaved mark: "*" after the song name while the song has changes that were not saved.
#include <string>

#include "tests/screen/ScreenFixture.h"

namespace {

struct MarkCase {
    const char16_t* name;
    bool nameEntry;
    bool unsaved;
    const char16_t* shown;  // the song name box's text
};
// While the name is typed the cursor block sits in the cell after the name, so the mark moves one further.
constexpr MarkCase kMarkCases[] = {
    {u"My Tune", false, false, u" My Tune"},
    {u"My Tune", false, true, u" My Tune*"},
    {u"My Tune", true, true, u" My Tune *"},
    {u"", false, true, u" *"},
};

}  // namespace

TEST_F(ScreenTest, UnsavedSongShowsAStarAfterItsName) {
    for (const MarkCase& c : kMarkCases) {
        editor().songName = c.name;
        editor().songNameEntry = c.nameEntry;
        state().saved.unsaved = c.unsaved;
        Render();
        EXPECT_TRUE(HasText(c.shown, 0, 441, Paint::Text)) << EncodeUtf8(c.shown);
    }
}

TEST_F(ScreenTest, AnEditedNoteBringsTheStar) {
    editor().songName = u"My Tune";
    RunUpdate();
    Render();
    EXPECT_TRUE(HasText(u" My Tune", 0, 441, Paint::Text));
    Hit(KeyCode::kSpace);
    RunUpdate();
    input.TypedChar('q');
    RunUpdate();
    Render();
    EXPECT_TRUE(HasText(u" My Tune*", 0, 441, Paint::Text));
}
