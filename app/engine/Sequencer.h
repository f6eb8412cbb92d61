// The sequencer: one tick per Update while playing, reading a row every `speed` ticks.
#pragma once

#include "app/core/Player.h"
#include "app/core/Song.h"
#include "app/core/Transport.h"
#include "app/engine/WaveSet.h"
#include "platform/Audio.h"

// One tick: the row step when due (it moves the transport's row and position), then the synthesis tick.
void PlayerTick(Player& player, Transport& transport, const Song& song, const WaveSet& waves, AudioDevice& audio);
