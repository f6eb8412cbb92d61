// The four level meters beside the instrument panel.
#include <array>

#include "app/core/Layout.h"
#include "app/core/SharedState.h"
#include "app/core/SongModel.h"
#include "app/screen/Palette.h"
#include "app/screen/ScreenParts.h"

namespace {

constexpr int kMeterFloor = 2;    // pixels; the bar never falls below this and stays visible
constexpr int kMeterFall = 2;     // pixels per frame
constexpr int kMeterPerStep = 8;  // pixels per volume step

// Heights in pixels, kept from frame to frame; only Render changes them.
std::array<int, kChannelCount> meterLevel{};

// A volume cell read as a decimal digit; anything else, a hex letter included, is 0.
int DecimalDigit(char16_t cell) { return (cell >= u'0' && cell <= u'9') ? cell - u'0' : 0; }

}  // namespace

void ResetMeters() { meterLevel.fill(0); }

// While playing, the top row is the one the sequencer reads next, so a meter rises just before its note
// sounds. Falling is counted in frames, not Updates.
void DrawMeters() {
    const int top = patternBase + playRow;
    const bool inside = IsValidCell(top);
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        int& level = meterLevel[static_cast<size_t>(channel - 1)];
        const auto& notes = song.columns[ColumnIndex(ColumnKind::Note, channel)];
        const auto& volumes = song.columns[ColumnIndex(ColumnKind::Volume, channel)];
        const char16_t note = inside ? notes[static_cast<size_t>(top)] : char16_t{0};
        if (note != kEmptyNoteCell && transportMode == TransportMode::Playing &&
            channelEnable[static_cast<size_t>(channel - 1)] != 0.0f) {
            level = kMeterPerStep * (inside ? DecimalDigit(volumes[static_cast<size_t>(top)]) : 0);
        }
        level -= kMeterFall;
        if (level <= 1) level = kMeterFloor;

        SetColour(MeterColour(level));
        FillRect(static_cast<float>(kMeterX[static_cast<size_t>(channel - 1)]), kMeterBaseY, kMeterWidth,
                 static_cast<float>(-level));
    }
}
