// The OpenAL audio device.
#include "platform/Devices.h"

std::unique_ptr<NxAudio> CreateAlAudio() { return nullptr; }
