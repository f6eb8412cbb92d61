// The demo song installed beside the user's songs: a short loop in A minor that uses every channel and
// shows what the instruments can do (pulse lead, triangle bass, chord arpeggios, drums from the noise wave).
#pragma once

#include "app/core/Song.h"

inline constexpr char kDemoSongFileName[] = "vonq-demo.dat";

// Writes the demo into `song`, which must hold the empty song (ResetSong).
void ComposeDemoSong(Song& song);
