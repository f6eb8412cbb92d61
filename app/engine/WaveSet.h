// The seven waves the voices play, and the voices' audio channels.
#pragma once

// Loads the seven wave files in their fixed order; a wave that fails to load stays absent.
void LoadWaveSet();

// Silences audio channels 1..8.
void StopAllVoices();
