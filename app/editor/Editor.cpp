// The editor pass: every step of one Update's editing, in its fixed order.
#include "app/editor/Editor.h"

#include "app/core/Clicks.h"
#include "app/core/Layout.h"
#include "app/core/SharedState.h"
#include "app/editor/NotePreview.h"
#include "app/editor/PatternEditing.h"
#include "app/editor/TextEntry.h"
#include "app/editor/TrackClipboard.h"
#include "app/files/SongCommands.h"
#include "platform/InputDevice.h"

namespace {

// Codes HitButton returns for the editor's buttons; one per button, so a result tells which one fired.
constexpr int kCopyCode = 3;
constexpr int kPasteCode = 4;
constexpr int kHomeCode = 5;
constexpr int kSaveCode = 6;
constexpr int kLoadCode = 7;

bool ButtonHit(Point at, int code) { return HitButton(at.x, at.y, code) == code; }

bool TextEntryActive() { return songNameEntry || instrumentNameEntry; }

void HomeSaveLoad() {
    if (ButtonHit(kHomeButton, kHomeCode)) {
        playRow = 0;
        position = 0;
    }
    if (KeyHit(KeyCode::F(11)) || ButtonHit(kSaveButton, kSaveCode)) statusText = SaveSong(songName);
    if (KeyHit(KeyCode::F(12)) || ButtonHit(kLoadButton, kLoadCode)) {
        statusText = LoadSong();
        playRow = 0;
        position = 0;
    }
}

// Insert and Backspace edit the order list only while no text entry takes the keyboard.
void OrderListKeys() {
    if (TextEntryActive()) return;
    if (KeyHit(KeyCode::kInsert)) InsertOrderEntry();
    if (KeyHit(KeyCode::kBackspace)) DeleteOrderEntry();
}

void CopyAndPaste() {
    if (KeyHit(KeyCode::F(9)) || ButtonHit(kCopyButtonLeft, kCopyCode) || ButtonHit(kCopyButtonRight, kCopyCode)) {
        CopyTrack();
    }
    if (KeyHit(KeyCode::F(10)) || ButtonHit(kPasteButtonLeft, kPasteCode) || ButtonHit(kPasteButtonRight, kPasteCode)) {
        PasteTrack();
    }
}

bool OnVolumeColumn() { return cursorColumn % 2 == 0; }

}  // namespace

// Each text entry step and the character step take at most one typed character per pass; volume and note
// entry share the third one and exclude each other by the parity of the cursor column.
void EditorUpdate() {
    SongNameEntryStep();
    InstrumentNameEntryStep();
    HomeSaveLoad();
    ChoosePreviewWaves();
    OrderListKeys();
    MoveCursorColumn();
    MovePosition();
    MoveCursorLine();
    const int typedChar = ApplyLayoutSwap(Input().NextTypedChar());
    if (transportMode == TransportMode::Editing && !TextEntryActive() && OnVolumeColumn()) EnterVolume(typedChar);
    CopyAndPaste();
    if (!OnVolumeColumn()) EnterNote(typedChar);
    PreviewStep();
}
