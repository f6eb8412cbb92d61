// F4's key list: the program's keys and mouse actions over the pattern grid, one page at a time.
#include "app/core/KeyTable.h"
#include "app/core/Layout.h"
#include "app/screen/Palette.h"
#include "app/screen/ScreenParts.h"
#include "app/screen/ScreenText.h"

namespace {

constexpr int kListX = kGridArea.x + 2;  // cell 0 of the list
constexpr int kListTopY = kGridArea.y;   // its title line; the list's lines follow, then the footer
constexpr std::u16string_view kListTitle = u"Keys and mouse";
constexpr std::u16string_view kListFooter = u"F4 Escape: close  PgUp PgDn: page";

int LineY(int line) { return kListTopY + kLineHeight * line; }

// "Keys and mouse" with "page P/N" at the right end of the line.
void DrawTitle(ScreenFrame& frame, int page, int pageCount) {
    String& line = frame.memory.scratchLine;
    constexpr std::u16string_view kPage = u"page ";
    line.assign(kListTitle);
    line.resize(kKeyListColumns - kPage.size() - 3, u' ');  // room for "page 1/3": pages are counted in digits
    line += kPage;
    line += static_cast<char16_t>(u'0' + page + 1);
    line += u'/';
    line += static_cast<char16_t>(u'0' + pageCount);
    SetColour(frame.painter, kStatusColour);
    DrawScreenText(frame, line, kListX, LineY(0));
}

void DrawListLine(ScreenFrame& frame, const KeyListLine& line, int y) {
    switch (line.kind) {
        case KeyListLineKind::Title:
            SetColour(frame.painter, kStatusColour);
            DrawScreenText(frame, line.text, kListX, y);
            break;
        case KeyListLineKind::Notes:
            SetColour(frame.painter, kTextColour);
            DrawScreenText(frame, line.text, kListX, y);
            break;
        case KeyListLineKind::Key:
            SetColour(frame.painter, kTextColour);
            DrawScreenText(frame, line.key, kListX, y);
            SetColour(frame.painter, kDimTextColour);
            DrawScreenText(frame, line.text, kListX + kCellWidth * kKeyListKeyCells, y);
            break;
    }
}

}  // namespace

void DrawKeyList(ScreenFrame& frame) {
    const EditorState& editor = frame.view.editor;
    if (!editor.keyListShown) return;
    SetColour(frame.painter, kBlackColour);
    frame.painter.FillRect(static_cast<float>(kGridArea.x), static_cast<float>(kGridArea.y),
                           static_cast<float>(kGridArea.width), static_cast<float>(kGridArea.height));
    DrawTitle(frame, editor.keyListPage, KeyListPageCount(editor.layout));
    const int first = editor.keyListPage * kKeyListLinesPerPage;
    int index = 0;
    ForEachKeyListLine(editor.layout, [&](const KeyListLine& line) {
        const int onPage = index++ - first;
        if (onPage >= 0 && onPage < kKeyListLinesPerPage) DrawListLine(frame, line, LineY(onPage + 1));
    });
    SetColour(frame.painter, kDimTextColour);
    DrawScreenText(frame, kListFooter, kListX, LineY(kKeyListLinesPerPage + 1));
}
