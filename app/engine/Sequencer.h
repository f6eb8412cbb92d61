// The sequencer: one tick per Update while playing, reading a row every `speed` ticks.
#pragma once

// One tick: the row step when due, then the synthesis tick.
void PlayerTick();

// The four voices' start values (all zero, no waves).
void ResetVoices();
