// The song-name and instrument-name entries.
#include "app/editor/TextEntry.h"

#include "app/core/Clicks.h"
#include "app/core/Layout.h"
#include "app/core/SharedState.h"
#include "app/core/SongModel.h"
#include "app/engine/WaveSet.h"
#include "platform/InputDevice.h"

namespace {

bool EraseKeyHit() { return KeyHit(KeyCode::kBackspace) || KeyHit(KeyCode::kDelete); }

// An active entry holds the mode in Standby (it stays there after Enter) and keeps every channel silent.
void HoldStandby() {
    transportMode = TransportMode::Standby;
    StopAllVoices();
}

// Takes one typed character and appends it when it is a text character and the text is below `limit`.
// Control codes (31 and below) are never appended; a text loaded longer than the limit only shrinks.
void AppendTypedChar(String& text, size_t limit) {
    const int ch = Input().NextTypedChar();
    if (ch > 31 && text.size() < limit && IsTextChar(ch)) text.push_back(static_cast<char16_t>(ch));
}

}  // namespace

bool IsTextChar(int code) {
    return code >= 0 && code <= 0xFFFF && kTextChars.find(static_cast<char16_t>(code)) != std::u16string_view::npos;
}

void SongNameEntryStep() {
    if (Clicked(kSongNameBox)) songNameEntry = true;
    if (!songNameEntry) return;
    HoldStandby();
    AppendTypedChar(songName, kSongNameMax);
    if (KeyHit(KeyCode::kEnter)) songNameEntry = false;
    if (EraseKeyHit() && !songName.empty()) songName.pop_back();
}

void InstrumentNameEntryStep() {
    String& name = song.instrumentNames[currentInstrument];
    if (Clicked(kInstrumentNameBox)) {
        name.clear();
        instrumentNameEntry = true;
    }
    if (!instrumentNameEntry) return;
    HoldStandby();
    AppendTypedChar(name, kInstrumentNameLength);
    if (KeyHit(KeyCode::kEnter)) {
        if (name.size() < kInstrumentNameLength) name.resize(kInstrumentNameLength, u' ');
        instrumentNameEntry = false;
    }
    if (EraseKeyHit()) name.clear();
}
