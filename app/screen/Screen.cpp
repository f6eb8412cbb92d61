// Screen layout and panels: the whole window, redrawn every frame from the application state.
#include "app/screen/Screen.h"

#include <array>

#include "app/core/Layout.h"
#include "app/core/SharedState.h"
#include "app/core/SongModel.h"
#include "app/core/SoundEngine.h"
#include "app/screen/Font.h"
#include "app/screen/Palette.h"
#include "app/screen/ScreenParts.h"
#include "app/screen/ScreenText.h"

namespace {

String scratchLine;

void Fill(const FillArea& rect, const Colour& colour) {
    SetColour(colour);
    FillRect(static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
             static_cast<float>(rect.height));
}

void DrawTextAt(std::u16string_view text, Point at) { DrawText(text, at.x, at.y); }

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

void DrawBackground() {
    Fill(kWholeWindow, kBackgroundColour);
    Fill(kHeaderBar, kHeaderColour);
    Fill(kGridArea, kBlackColour);
    Fill(kGridDivider, kBackgroundColour);
    Fill(kOrderHighlight, kOrderHighlightColour);
}

void DrawCommandLabels() {
    SetColour(kTextColour);
    DrawTextAt(u"load save", kLoadSaveLabel);
    DrawTextAt(transportMode == TransportMode::Playing ? u"stop home" : u"play home", kPlayLabel);
    DrawTextAt(u"edit undo", kEditUndoLabel);
    DrawTextAt(u"copytrack", kCopyLabel);
    DrawTextAt(u"pastetrck", kPasteLabel);
    for (size_t row = 0; row < kLogoRows.size(); ++row) {
        DrawText(kLogoRows[row], kLogoTopLeft.x, kLogoTopLeft.y + kLineHeight * static_cast<int>(row));
    }
    DrawTextAt(u"Description:", kDescriptionLabel);
}

void DrawTextBoxes() {
    Fill(kInstrumentNameFill, kBlackColour);
    Fill(kSongNameFill, kBlackColour);
}

// The name of the current instrument; an instrument number outside the names has none.
const String& CurrentInstrumentName() {
    static const String kNoName;
    if (currentInstrument < 0 || currentInstrument >= kInstrumentNameCount) return kNoName;
    return song.instrumentNames[static_cast<size_t>(currentInstrument)];
}

void DrawHeader() {
    SetColour(kDimTextColour);
    DrawTextAt(CurrentInstrumentName(), kInstrumentNameText);
    DrawTextAt(u"POS CHN1  CHN2  CHN3  CHN4  POS ## Status: ", kHeaderText);

    SetColour(kStatusColour);
    String& line = ScratchLine();
    line.assign(kStatusCell, u' ');
    line += statusText;
    DrawTextAt(line, kHeaderText);
}

// A field of the current instrument; 0 for an instrument number without a whole record.
int CurrentInstrumentField(InstrumentField field) {
    const int index = currentInstrument * kInstrumentFieldCount + static_cast<int>(field);
    if (currentInstrument < 0 || index >= kInstrumentTableSize) return 0;
    return song.instrumentTable[static_cast<size_t>(index)];
}

void DrawPanelLine(std::u16string_view label, int value, int y) {
    String& line = ScratchLine();
    line.assign(label);
    AppendHex2(line, value);
    DrawText(line, kPanelTextX, y);
}

void DrawPanel() {
    SetColour(kTextColour);
    const int swpAmt = CurrentInstrumentField(InstrumentField::SWPAMT);
    DrawPanelLine(u"  INSTRUMENT:", currentInstrument, kInstrumentSpinner.y);
    DrawPanelLine(u"         WAV:", CurrentInstrumentField(InstrumentField::WAV), kWavSpinner.y);
    DrawPanelLine(u"         PWM:", CurrentInstrumentField(InstrumentField::PWM), kPwmSpinner.y);
    DrawPanelLine(u"         SWP:", SweepOf(swpAmt), kSwpSpinner.y);
    DrawPanelLine(u"         ENV:", CurrentInstrumentField(InstrumentField::ENV), kEnvSpinner.y);
    DrawPanelLine(u"         E2P:", CurrentInstrumentField(InstrumentField::E2P), kE2pSpinner.y);
    DrawPanelLine(u"         ARP:",
                  CurrentInstrumentField(InstrumentField::ARP1) * 16 + CurrentInstrumentField(InstrumentField::ARP2),
                  kArp1Spinner.y);
    DrawPanelLine(u"         SPD:", CurrentInstrumentField(InstrumentField::SPD), kSpdSpinner.y);
    DrawPanelLine(u"         AMT:", AmountOf(swpAmt), kAmtSpinner.y);
    DrawPanelLine(u" OCT:", editOctave, kOctaveSpinner.y);
    DrawPanelLine(u" SPD:", song.speed, kSpeedSpinner.y);
    DrawPanelLine(u" Len:", song.songLengthRows / kRowsPerPattern, kLengthSpinner.y);

    String& line = ScratchLine();
    line.assign(u"Layout ");
    line += layoutLabel;
    DrawTextAt(line, kLayoutLabelText);
}

// The marks are drawn before the grid lines and the song name, so each block lies behind the character it
// highlights. Lengths count every character, those without a glyph included.
void DrawMarks() {
    SetColour(kMarksColour);
    constexpr std::u16string_view kMark = u" [";
    const int instrumentMarkX = kInstrumentNameMarkX + kCellWidth * static_cast<int>(CurrentInstrumentName().size());
    if (songNameEntry) {
        DrawText(kMark, kCellWidth * static_cast<int>(songName.size()), kSongNameText.y);
        if (instrumentNameEntry) DrawText(kMark, instrumentMarkX, kInstrumentNameText.y);
    } else if (instrumentNameEntry) {
        DrawText(kMark, instrumentMarkX, kInstrumentNameText.y);
    } else {
        DrawGridCursorMark();
    }
}

// The spinner arrows sit one empty cell right of the values they change. Without a button image there is
// nothing to draw.
void DrawSpinnerArrows() {
    if (!buttonImage) return;
    static constexpr std::array<Point, 14> kArrows = {
        kInstrumentSpinner, kOctaveSpinner, kWavSpinner,    kPwmSpinner,       kSwpSpinner,
        kEnvSpinner,        kArp1Spinner,   kArp2Spinner,   kSpdSpinner,       kAmtSpinner,
        kE2pSpinner,        kSpeedSpinner,  kLengthSpinner, kOrderEntrySpinner};
    SetColour(kWhiteColour);
    for (const Point& at : kArrows) {
        DrawImageFrame(*buttonImage, static_cast<float>(at.x), static_cast<float>(at.y), 0);
    }
}

// "    on    on    off   on  ": each label under its channel's column (cells 4, 10, 16 and 22).
void DrawChannelRowAndSongName() {
    SetColour(kTextColour);
    String& line = ScratchLine();
    line.assign(u"    ");
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        if (channel > 1) line += u"  ";
        line += channelEnable[static_cast<size_t>(channel - 1)] == 1.0f ? u"on  " : u"off ";
    }
    DrawTextAt(line, kOnOffRow);

    line.assign(u" ");
    line += songName;
    DrawTextAt(line, kSongNameText);
}

}  // namespace

String& ScratchLine() { return scratchLine; }

void RenderScreen() {
    ClearScreen(0, 0, 0);
    DrawBackground();
    DrawCommandLabels();
    DrawTextBoxes();
    DrawHeader();
    DrawPanel();
    DrawCursorBar();
    DrawMarks();
    DrawGridLines();
    DrawSpinnerArrows();
    DrawChannelRowAndSongName();
    DrawMeters();
}

void ResetScreenState() { ResetMeters(); }
