// F4's key list on screen: over the grid in black, its title, lines and footer in the screen's colours, page
// by page, with the piano map of the current layout; and drawn without allocating.
#include "app/core/KeyTable.h"
#include "tests/screen/ScreenFixture.h"

namespace {

constexpr float kListX = 4;
constexpr float kCellX = 11;
float LineY(int line) { return 14.0f + 12.0f * static_cast<float>(line); }

String PageTitle(int page, int pages) {
    String title = u"Keys and mouse            page ";
    title += static_cast<char16_t>(u'0' + page);
    title += u'/';
    title += static_cast<char16_t>(u'0' + pages);
    return title;
}

int GridAreaFills(const RecordingGraphics& device) {
    int count = 0;
    for (const DrawOp& op : device.OpsOf(DrawOp::Kind::Rect)) {
        if (op.x == 2 && op.y == 14 && op.w == 380 && op.h == 385 && SameColour(op.r, op.g, op.b, Paint::Black)) {
            ++count;
        }
    }
    return count;
}

}  // namespace

using KeyListScreen = ScreenTest;

TEST_F(KeyListScreen, HiddenListDrawsNothing) {
    Render();
    EXPECT_EQ(GridAreaFills(device), 1);  // the background's
    EXPECT_TRUE(device.RunsAt(kListX, LineY(0)).empty());
}

// The first page, by hand: the title with the page count, the first group and its first two entries (the
// first description broken after the last word that fits), and the footer.
TEST_F(KeyListScreen, FirstPageShowsTitleKeysAndFooter) {
    editor().keyListShown = true;
    Render();
    const int pages = KeyListPageCount(KeyboardLayout::De);
    EXPECT_EQ(GridAreaFills(device), 2);  // the background's, and the list's over the grid
    EXPECT_TRUE(HasText(PageTitle(1, pages), kListX, LineY(0), Paint::Status));
    EXPECT_TRUE(HasText(u"Playing", kListX, LineY(1), Paint::Status));
    EXPECT_TRUE(HasText(u"Space", kListX, LineY(2), Paint::Text));
    EXPECT_TRUE(HasText(u"Standby <-> Editing;", kListX + 11 * kCellX, LineY(2), Paint::DimText));
    EXPECT_TRUE(HasText(u"stops playback", kListX + 11 * kCellX, LineY(3), Paint::DimText));
    EXPECT_TRUE(HasText(u"F1", kListX, LineY(4), Paint::Text));
    EXPECT_TRUE(HasText(u"F4 Escape: close  PgUp PgDn: page", kListX, LineY(31), Paint::DimText));
}

// Every line of every page where the list puts it, for both layouts; the piano map follows the layout.
TEST_F(KeyListScreen, EveryPageShowsItsLinesInPlace) {
    for (KeyboardLayout layout : {KeyboardLayout::De, KeyboardLayout::Us}) {
        editor().layout = layout;
        editor().keyListShown = true;
        const int pages = KeyListPageCount(layout);
        bool pianoSeen = false;
        for (int page = 0; page < pages; ++page) {
            editor().keyListPage = page;
            Render();
            EXPECT_TRUE(HasText(PageTitle(page + 1, pages), kListX, LineY(0), Paint::Status));
            int index = 0;
            ForEachKeyListLine(layout, [&](const KeyListLine& line) {
                const int onPage = index++ - page * kKeyListLinesPerPage;
                if (onPage < 0 || onPage >= kKeyListLinesPerPage) return;
                const float y = LineY(onPage + 1);
                switch (line.kind) {
                    case KeyListLineKind::Title:
                        EXPECT_TRUE(HasText(line.text, kListX, y, Paint::Status));
                        break;
                    case KeyListLineKind::Notes:
                        EXPECT_TRUE(HasText(line.text, kListX, y, Paint::Text));
                        break;
                    case KeyListLineKind::Key:
                        if (!line.key.empty()) {
                            EXPECT_TRUE(HasText(line.key, kListX, y, Paint::Text));
                        }
                        if (!line.text.empty()) {
                            EXPECT_TRUE(HasText(line.text, kListX + 11 * kCellX, y, Paint::DimText));
                        }
                        break;
                }
            });
            const String pianoKeys = layout == KeyboardLayout::Us ? u"z x c v b n m  q w e r t y u i o p"
                                                                  : u"y x c v b n m  q w e r t z u i o p";
            for (int line = 1; line <= kKeyListLinesPerPage; ++line) {
                for (const TextRun& run : device.RunsAt(kListX, LineY(line))) pianoSeen |= run.text == pianoKeys;
            }
        }
        EXPECT_TRUE(pianoSeen) << "layout " << static_cast<int>(layout);
    }
}

TEST_F(KeyListScreen, DrawingTheListAllocatesNothingOnceWarm) {
    editor().keyListShown = true;
    editor().keyListPage = 1;
    Render();
    const long allocations = AllocationsOfADraw();
    EXPECT_GT(device.ops.size(), 1000u);
    EXPECT_EQ(allocations, 0);
}
