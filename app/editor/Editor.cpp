// The editor pass: every step of one Update's editing, in its fixed order.
#include "app/editor/Editor.h"

#include "app/core/Clicks.h"
#include "app/core/Layout.h"
#include "app/editor/BlockCommands.h"
#include "app/editor/NotePreview.h"
#include "app/editor/PatternEditing.h"
#include "app/editor/TextEntry.h"
#include "app/editor/TrackClipboard.h"

namespace {

bool TextEntryActive(const EditorState& editor) { return editor.songNameEntry || editor.instrumentNameEntry; }

void HomeButton(EditorPass& pass) {
    if (!ButtonClicked(pass.input, kHomeButton)) return;
    pass.transport.playRow = 0;
    pass.transport.position = 0;
}

// Insert and Backspace edit the order list only while no text entry takes the keyboard; with Control,
// Insert is the row command.
void OrderListKeys(EditorPass& pass) {
    if (TextEntryActive(pass.editor)) return;
    const InputState& input = pass.input;
    if (KeyHit(input, KeyCode::kInsert) && input.KeyHitModifiers(KeyCode::kInsert) == 0) {
        InsertOrderEntry(pass.song, pass.transport.position);
    }
    if (KeyHit(input, KeyCode::kBackspace) && input.KeyHitModifiers(KeyCode::kBackspace) == 0) {
        DeleteOrderEntry(pass.song, pass.transport.position);
    }
}

void CopyAndPaste(EditorPass& pass) {
    const InputState& input = pass.input;
    if (KeyHit(input, KeyCode::F(9)) || ButtonClicked(input, kCopyButtonLeft) ||
        ButtonClicked(input, kCopyButtonRight)) {
        CopyTrack(pass.editor, pass.song, pass.transport);
    }
    if (KeyHit(input, KeyCode::F(10)) || ButtonClicked(input, kPasteButtonLeft) ||
        ButtonClicked(input, kPasteButtonRight)) {
        PasteTrack(pass.editor, pass.song, pass.transport);
        pass.action = u"Paste";
    }
}

bool OnVolumeColumn(const EditorState& editor) { return editor.cursorColumn % 2 == 0; }

}  // namespace

// Each text entry step and the character step take at most one typed character per pass (a slice of the
// input holds one); volume and note
// entry share the third one and exclude each other by the parity of the cursor column.
void EditorTextEntries(EditorPass& pass) {
    SongNameEntryStep(pass);
    InstrumentNameEntryStep(pass);
}

// The home button's place among the steps does not matter: only a load, which the root runs just before,
// also moves the position, and to the same row 0 of position 0.
void EditorUpdate(EditorPass& pass) {
    HomeButton(pass);
    ChoosePreviewWaves(pass.preview, pass.song, pass.waves, pass.editor.currentInstrument);
    OrderListKeys(pass);
    GridMouse(pass);
    EntrySettingKeys(pass);
    MoveCursorColumn(pass);
    MovePosition(pass);
    MoveCursorLine(pass);
    const int typedChar = ApplyLayoutSwap(pass.editor.layout, pass.input.NextTypedChar());
    if (pass.transport.mode == TransportMode::Editing && !TextEntryActive(pass.editor) && OnVolumeColumn(pass.editor)) {
        EnterVolume(pass, typedChar);
    }
    CopyAndPaste(pass);
    BlockKeys(pass);
    if (!OnVolumeColumn(pass.editor)) EnterNote(pass, typedChar);
    if (pass.lastSlice) PreviewStep(pass.preview, pass.song, pass.editor, pass.audio);
}
