// Stand-in for TriggerVoice until the voice synthesis is merged; removed then.
#include "app/engine/VoiceSynth.h"

void TriggerVoice(const c_Sound*, int, int, bool, const c_Sound*, float, int, float, int) {}
