// The four level meters beside the instrument panel.
#include <array>

#include "app/core/Layout.h"
#include "app/screen/Palette.h"
#include "app/screen/ScreenParts.h"

namespace {

constexpr int kMeterFloor = 2;    // pixels; the bar never falls below this and stays visible
constexpr int kMeterFall = 2;     // pixels per frame
constexpr int kMeterPerStep = 8;  // pixels per volume step

// A volume cell read as a decimal digit; anything else, a hex letter included, is 0.
int DecimalDigit(char16_t cell) { return (cell >= u'0' && cell <= u'9') ? cell - u'0' : 0; }

}  // namespace

// While playing, the top row is the one the sequencer reads next, so a meter rises just before its note
// sounds. Falling is counted in frames, not Updates.
void DrawMeters(ScreenFrame& frame) {
    const Song& song = frame.view.song;
    const Transport& transport = frame.view.transport;
    const int top = transport.patternBase + transport.playRow;
    const bool inside = IsValidCell(top);
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        int& level = frame.memory.meterLevels[static_cast<size_t>(channel - 1)];
        const auto& notes = song.columns[ColumnIndex(ColumnKind::Note, channel)];
        const auto& volumes = song.columns[ColumnIndex(ColumnKind::Volume, channel)];
        const char16_t note = inside ? notes[static_cast<size_t>(top)] : char16_t{0};
        if (note != kEmptyNoteCell && transport.mode == TransportMode::Playing &&
            ChannelOn(frame.view.player, channel)) {
            level = kMeterPerStep * (inside ? DecimalDigit(volumes[static_cast<size_t>(top)]) : 0);
        }
        level -= kMeterFall;
        if (level <= 1) level = kMeterFloor;

        SetColour(frame.painter, MeterColour(level));
        frame.painter.FillRect(static_cast<float>(kMeterX[static_cast<size_t>(channel - 1)]), kMeterBaseY, kMeterWidth,
                               static_cast<float>(-level));
    }
}
