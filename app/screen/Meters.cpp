// The four level meters beside the instrument panel.
#include <array>

#include "app/core/Layout.h"
#include "app/screen/Palette.h"
#include "app/screen/ScreenParts.h"

namespace {

constexpr int kMeterFall = 2;     // pixels per Update
constexpr int kMeterPerStep = 8;  // pixels per volume step

// A volume cell read as a decimal digit; anything else, a hex letter included, is 0.
int DecimalDigit(char16_t cell) { return (cell >= u'0' && cell <= u'9') ? cell - u'0' : 0; }

}  // namespace

// While playing, the top row is the one the sequencer reads next, so a meter rises just before its note
// sounds. The fall runs with the Updates (51 a second, one per frame while the loop keeps up), so drawing a
// frame changes nothing and a frame that shows the same state is the same picture.
void AdvanceMeters(const ScreenView& view, ScreenMemory& memory) {
    const Song& song = view.song;
    const Transport& transport = view.transport;
    const int top = transport.patternBase + transport.playRow;
    const bool inside = IsValidCell(top);
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        int& level = memory.meterLevels[static_cast<size_t>(channel - 1)];
        const auto& notes = song.columns[ColumnIndex(ColumnKind::Note, channel)];
        const auto& volumes = song.columns[ColumnIndex(ColumnKind::Volume, channel)];
        const char16_t note = inside ? notes[static_cast<size_t>(top)] : char16_t{0};
        if (note != kEmptyNoteCell && transport.mode == TransportMode::Playing && ChannelOn(view.player, channel)) {
            level = kMeterPerStep * (inside ? DecimalDigit(volumes[static_cast<size_t>(top)]) : 0);
        }
        level -= kMeterFall;
        if (level <= 1) level = kMeterFloor;
    }
}

void DrawMeters(ScreenFrame& frame) {
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        const int level = frame.memory.meterLevels[static_cast<size_t>(channel - 1)];
        SetColour(frame.painter, MeterColour(level));
        frame.painter.FillRect(static_cast<float>(kMeterX[static_cast<size_t>(channel - 1)]), kMeterBaseY, kMeterWidth,
                               static_cast<float>(-level));
    }
}
