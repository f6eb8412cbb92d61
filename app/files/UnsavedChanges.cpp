// The saved state of the song, the comparison with it, and the question before unsaved changes are dropped.
#include "app/files/UnsavedChanges.h"

#include "app/files/SongCommands.h"

namespace {

// The three ways the question can end, named so that MayDropSong switches on them rather than on
// the box's numbers.
enum class DropAnswer { Save, Discard, Stay };

// The yes/no/cancel box answers 1, 0 or -1; every other answer counts as Cancel.
DropAnswer AskToSave(Dialogs& dialogs, const String& songName) {
    const String question = u"Save changes to " + ShownSongName(songName) + u"?";
    switch (dialogs.AskYesNoCancel(kUnsavedTitle, question, true)) {
        case 1:
            return DropAnswer::Save;
        case 0:
            return DropAnswer::Discard;
        default:
            return DropAnswer::Stay;
    }
}

}  // namespace

void MarkSaved(SavedSong& saved, const Song& song) {
    saved.song = song;
    saved.unsaved = false;
}

// Computed from the comparison alone, so an edit that is undone back to the saved state counts as
// saved again.
void NoteChanges(SavedSong& saved, const Song& song) { saved.unsaved = !SameSong(saved.song, song); }

bool SameSong(const Song& a, const Song& b) {
    return a.songLengthRows == b.songLengthRows && a.speed == b.speed && a.orderList == b.orderList &&
           a.instrumentTable == b.instrumentTable && a.instrumentNames == b.instrumentNames && a.columns == b.columns;
}

String ShownSongName(const String& songName) { return songName.empty() ? String(kUntitledSong) : songName; }

bool MayDropSong(Dialogs& dialogs, SavedSong& saved, const Song& song, const EditorState& editor, String& statusText) {
    // Recomputed here first, so an edit made since the last Update is already counted before
    // deciding whether to ask.
    NoteChanges(saved, song);
    if (!saved.unsaved) return true;
    switch (AskToSave(dialogs, editor.songName)) {
        case DropAnswer::Save: {
            const FileOutcome outcome = SaveSong(dialogs, song, editor.songName, editor.loadedFile);
            statusText = StatusTextOf(outcome);
            // A cancelled overwrite box or a failed write keeps the song; the status line still
            // shows why.
            if (outcome != FileOutcome::Saved) return false;
            // The saved copy becomes the song just written, so the next comparison finds nothing
            // unsaved.
            MarkSaved(saved, song);
            return true;
        }
        case DropAnswer::Discard:
            return true;
        case DropAnswer::Stay:
            return false;
    }
    // Reached only by an answer outside the enum; keeping the song is the cautious result.
    return false;
}
