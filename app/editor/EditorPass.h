// What one editor pass may read and change: the editor's own state, the song with its undo history, the
// transport (row, position, mode while a text entry is active, status), the preview voice, and the devices
// it plays and reads.
#pragma once

#include <string_view>

#include "app/core/EditorState.h"
#include "app/core/Song.h"
#include "app/core/Transport.h"
#include "app/core/UndoHistory.h"
#include "app/editor/NotePreview.h"
#include "app/engine/WaveSet.h"
#include "platform/Audio.h"
#include "platform/InputState.h"

struct EditorPass {
    EditorState& editor;
    Song& song;
    UndoHistory& undo;
    Transport& transport;
    PreviewVoice& preview;
    const WaveSet& waves;
    AudioDevice& audio;
    InputState& input;
    // The Update's last slice of input (see InputState): the steps that happen once an Update, however much
    // was typed (the preview's fade, a held arrow's count), run in it.
    bool lastSlice = true;
    std::u16string_view action = {};  // the edit this pass made, as undo names it ("Note", "Paste", …)
};
