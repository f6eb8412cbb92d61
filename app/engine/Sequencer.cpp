// Sequencer row step and tick counting.
#include "app/engine/Sequencer.h"

void PlayerTick() {}

void ResetVoices() {}
