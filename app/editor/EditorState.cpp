// Definitions and start values of the editor's state.
#include "app/editor/EditorState.h"

int upHeld;
int downHeld;
TrackClipboard trackClipboard;
PreviewVoice previewVoice;

void ResetEditorState() {
    upHeld = 0;
    downHeld = 0;
    trackClipboard = TrackClipboard{};
    previewVoice = PreviewVoice{};
}
