// The song-name and instrument-name entries.
#include "app/editor/TextEntry.h"

#include "app/core/Clicks.h"
#include "app/core/Layout.h"
#include "app/engine/WaveSet.h"

namespace {

bool EraseKeyHit(const InputState& input) {
    return KeyHit(input, KeyCode::kBackspace) || KeyHit(input, KeyCode::kDelete);
}

// An active entry holds the mode in Standby (it stays there after Enter) and keeps every channel silent.
void HoldStandby(EditorPass& pass) {
    pass.transport.mode = TransportMode::Standby;
    StopAllVoices(pass.audio);
}

// Takes one typed character and appends it when it is a text character and the text is below `limit`.
// Control codes (31 and below) are never appended; a text loaded longer than the limit only shrinks.
void AppendTypedChar(InputState& input, String& text, size_t limit) {
    const int ch = input.NextTypedChar();
    if (ch > 31 && text.size() < limit && IsTextChar(ch)) text.push_back(static_cast<char16_t>(ch));
}

}  // namespace

bool IsTextChar(int code) {
    return code >= 0 && code <= 0xFFFF && kTextChars.find(static_cast<char16_t>(code)) != std::u16string_view::npos;
}

void SongNameEntryStep(EditorPass& pass) {
    EditorState& editor = pass.editor;
    if (Clicked(pass.input, kSongNameBox)) editor.songNameEntry = true;
    if (!editor.songNameEntry) return;
    HoldStandby(pass);
    AppendTypedChar(pass.input, editor.songName, kSongNameMax);
    if (KeyHit(pass.input, KeyCode::kEnter)) editor.songNameEntry = false;
    if (EraseKeyHit(pass.input) && !editor.songName.empty()) editor.songName.pop_back();
}

void InstrumentNameEntryStep(EditorPass& pass) {
    EditorState& editor = pass.editor;
    String& name = pass.song.instrumentNames[editor.currentInstrument];
    if (Clicked(pass.input, kInstrumentNameBox)) {
        name.clear();
        editor.instrumentNameEntry = true;
    }
    if (!editor.instrumentNameEntry) return;
    HoldStandby(pass);
    AppendTypedChar(pass.input, name, kInstrumentNameLength);
    if (KeyHit(pass.input, KeyCode::kEnter)) {
        if (name.size() < kInstrumentNameLength) name.resize(kInstrumentNameLength, u' ');
        editor.instrumentNameEntry = false;
    }
    if (EraseKeyHit(pass.input)) name.clear();
}
