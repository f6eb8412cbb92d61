// Screen layout and panels: the whole window, redrawn every frame from the tracker's state.
#include "app/screen/Screen.h"

#include <array>

#include "app/core/Layout.h"
#include "app/screen/Palette.h"
#include "app/screen/ScreenParts.h"
#include "app/screen/ScreenText.h"

namespace {

void Fill(ScreenFrame& frame, const FillArea& rect, const Colour& colour) {
    SetColour(frame.painter, colour);
    frame.painter.FillRect(static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
                           static_cast<float>(rect.height));
}

void DrawTextAt(ScreenFrame& frame, std::u16string_view text, Point at) { DrawScreenText(frame, text, at.x, at.y); }

// The product word VONQ in block letters: each letter 3 cells wide and 5 rows high, one empty column
// between letters, built from the solid block glyph "[".
// clang-format off
constexpr std::array<std::u16string_view, 5> kLogoRows = {
    u"[ [ [[[ [[  [[[",
    u"[ [ [ [ [ [ [ [",
    u"[ [ [ [ [ [ [ [",
    u"[ [ [ [ [ [ [[[",
    u" [  [[[ [ [  [[",
};
// clang-format on

void DrawBackground(ScreenFrame& frame) {
    Fill(frame, kWholeWindow, kBackgroundColour);
    Fill(frame, kHeaderBar, kHeaderColour);
    Fill(frame, kGridArea, kBlackColour);
    Fill(frame, kGridDivider, kBackgroundColour);
    Fill(frame, kOrderHighlight, kOrderHighlightColour);
}

void DrawCommandLabels(ScreenFrame& frame) {
    SetColour(frame.painter, kTextColour);
    DrawTextAt(frame, u"load save", kLoadSaveLabel);
    DrawTextAt(frame, frame.view.transport.mode == TransportMode::Playing ? u"stop home" : u"play home", kPlayLabel);
    DrawTextAt(frame, u"edit undo", kEditUndoLabel);
    DrawTextAt(frame, u"copytrack", kCopyLabel);
    DrawTextAt(frame, u"pastetrck", kPasteLabel);
    for (size_t row = 0; row < kLogoRows.size(); ++row) {
        DrawScreenText(frame, kLogoRows[row], kLogoTopLeft.x, kLogoTopLeft.y + kLineHeight * static_cast<int>(row));
    }
    DrawTextAt(frame, u"Description:", kDescriptionLabel);
}

void DrawTextBoxes(ScreenFrame& frame) {
    Fill(frame, kInstrumentNameFill, kBlackColour);
    Fill(frame, kSongNameFill, kBlackColour);
}

// The name of the current instrument; an instrument number outside the names has none.
std::u16string_view CurrentInstrumentName(const ScreenView& view) {
    const int instrument = view.editor.currentInstrument;
    if (instrument < 0 || instrument >= kInstrumentNameCount) return {};
    return view.song.instrumentNames[static_cast<size_t>(instrument)];
}

void DrawHeader(ScreenFrame& frame) {
    SetColour(frame.painter, kDimTextColour);
    DrawTextAt(frame, CurrentInstrumentName(frame.view), kInstrumentNameText);
    DrawTextAt(frame, u"POS CHN1  CHN2  CHN3  CHN4  POS ## Status: ", kHeaderText);

    SetColour(frame.painter, kStatusColour);
    String& line = frame.memory.scratchLine;
    line.assign(kStatusCell, u' ');
    line += frame.view.transport.statusText;
    DrawTextAt(frame, line, kHeaderText);
}

// A field of the current instrument; 0 for an instrument number without a whole record.
int CurrentInstrumentField(const ScreenView& view, InstrumentField field) {
    const int instrument = view.editor.currentInstrument;
    const int index = instrument * kInstrumentFieldCount + static_cast<int>(field);
    if (instrument < 0 || index >= kInstrumentTableSize) return 0;
    return view.song.instrumentTable[static_cast<size_t>(index)];
}

void DrawPanelLine(ScreenFrame& frame, std::u16string_view label, int value, int y) {
    String& line = frame.memory.scratchLine;
    line.assign(label);
    AppendHex2(line, value);
    DrawScreenText(frame, line, kPanelTextX, y);
}

void DrawPanel(ScreenFrame& frame) {
    SetColour(frame.painter, kTextColour);
    const int swpAmt = CurrentInstrumentField(frame.view, InstrumentField::SWPAMT);
    DrawPanelLine(frame, u"  INSTRUMENT:", frame.view.editor.currentInstrument, kInstrumentSpinner.y);
    DrawPanelLine(frame, u"         WAV:", CurrentInstrumentField(frame.view, InstrumentField::WAV), kWavSpinner.y);
    DrawPanelLine(frame, u"         PWM:", CurrentInstrumentField(frame.view, InstrumentField::PWM), kPwmSpinner.y);
    DrawPanelLine(frame, u"         SWP:", SweepOf(swpAmt), kSwpSpinner.y);
    DrawPanelLine(frame, u"         ENV:", CurrentInstrumentField(frame.view, InstrumentField::ENV), kEnvSpinner.y);
    DrawPanelLine(frame, u"         E2P:", CurrentInstrumentField(frame.view, InstrumentField::E2P), kE2pSpinner.y);
    DrawPanelLine(frame, u"         ARP:",
                  CurrentInstrumentField(frame.view, InstrumentField::ARP1) * 16 +
                      CurrentInstrumentField(frame.view, InstrumentField::ARP2),
                  kArp1Spinner.y);
    DrawPanelLine(frame, u"         SPD:", CurrentInstrumentField(frame.view, InstrumentField::SPD), kSpdSpinner.y);
    DrawPanelLine(frame, u"         AMT:", AmountOf(swpAmt), kAmtSpinner.y);
    DrawPanelLine(frame, u" OCT:", frame.view.editor.editOctave, kOctaveSpinner.y);
    DrawPanelLine(frame, u" SPD:", frame.view.song.speed, kSpeedSpinner.y);
    DrawPanelLine(frame, u" Len:", frame.view.song.songLengthRows / kRowsPerPattern, kLengthSpinner.y);

    String& line = frame.memory.scratchLine;
    line.assign(u"Layout ");
    line += LayoutLabel(frame.view.editor.layout);
    DrawTextAt(frame, line, kLayoutLabelText);
}

// The marks are drawn before the grid lines and the song name, so each block lies behind the character it
// highlights. Lengths count every character, those without a glyph included.
void DrawMarks(ScreenFrame& frame) {
    SetColour(frame.painter, kMarksColour);
    constexpr std::u16string_view kMark = u" [";
    const int instrumentMarkX =
        kInstrumentNameMarkX + kCellWidth * static_cast<int>(CurrentInstrumentName(frame.view).size());
    const EditorState& editor = frame.view.editor;
    if (editor.songNameEntry) {
        DrawScreenText(frame, kMark, kCellWidth * static_cast<int>(editor.songName.size()), kSongNameText.y);
        if (editor.instrumentNameEntry) DrawScreenText(frame, kMark, instrumentMarkX, kInstrumentNameText.y);
    } else if (editor.instrumentNameEntry) {
        DrawScreenText(frame, kMark, instrumentMarkX, kInstrumentNameText.y);
    } else {
        DrawGridCursorMark(frame);
    }
}

// The spinner arrows sit one empty cell right of the values they change. Without a button image there is
// nothing to draw.
void DrawSpinnerArrows(ScreenFrame& frame) {
    const Image* buttonImage = frame.view.resources.buttonImage.get();
    if (!buttonImage) return;
    static constexpr std::array<Point, 14> kArrows = {
        kInstrumentSpinner, kOctaveSpinner, kWavSpinner,    kPwmSpinner,       kSwpSpinner,
        kEnvSpinner,        kArp1Spinner,   kArp2Spinner,   kSpdSpinner,       kAmtSpinner,
        kE2pSpinner,        kSpeedSpinner,  kLengthSpinner, kOrderEntrySpinner};
    SetColour(frame.painter, kWhiteColour);
    for (const Point& at : kArrows) {
        frame.painter.DrawImageFrame(*buttonImage, static_cast<float>(at.x), static_cast<float>(at.y), 0);
    }
}

// "    on    on    off   on  ": each label under its channel's column (cells 4, 10, 16 and 22).
void DrawChannelRowAndSongName(ScreenFrame& frame) {
    SetColour(frame.painter, kTextColour);
    String& line = frame.memory.scratchLine;
    line.assign(u"    ");
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        if (channel > 1) line += u"  ";
        line += ChannelOn(frame.view.player, channel) ? u"on  " : u"off ";
    }
    DrawTextAt(frame, line, kOnOffRow);

    // The unsaved mark follows the name; while the name is typed it leaves the cell after the name to the
    // cursor block.
    line.assign(u" ");
    line += frame.view.editor.songName;
    if (frame.view.unsaved) line += frame.view.editor.songNameEntry ? u" *" : u"*";
    DrawTextAt(frame, line, kSongNameText);
}

}  // namespace

void LoadScreenResources(ScreenResources& resources, GraphicsDevice* device) {
    resources.fallbackFont = LoadCellFont(device, u"tilu_font.png", true);
    resources.cellFont = LoadCellFont(device, u"tilufont.png", false);
    resources.buttonImage = LoadImageFile(device, u"button1.png", 0);
}

void DrawScreenText(ScreenFrame& frame, std::u16string_view text, int x, int y) {
    DrawText(frame.painter, frame.view.resources.TextFont(), text, x, y);
}

void RenderScreen(const ScreenView& view, ScreenMemory& memory, Painter& painter) {
    ScreenFrame frame{view, memory, painter};
    painter.ClearScreen(0, 0, 0);
    DrawBackground(frame);
    DrawCommandLabels(frame);
    DrawTextBoxes(frame);
    DrawHeader(frame);
    DrawPanel(frame);
    DrawCursorBar(frame);
    DrawMarkedBlock(frame);
    DrawMarks(frame);
    DrawGridLines(frame);
    DrawSpinnerArrows(frame);
    DrawChannelRowAndSongName(frame);
    DrawMeters(frame);
    DrawKeyList(frame);
}
