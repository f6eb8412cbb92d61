// Mixdown devices: audio devices that mix into memory at a chosen rate instead of playing, for rendering a
// song to a file faster than real time. The real ones mix with OpenAL Soft's loopback device.
#pragma once

#include <memory>

#include "platform/Audio.h"

class MixdownDevice {
public:
    virtual ~MixdownDevice() = default;
    // The device the engine plays through: samples loaded and channels played here are what Render mixes.
    virtual AudioDevice& Audio() = 0;
    virtual int SampleRate() const = 0;
    // Mixes the next `frames` frames into `out`: 2 × frames floats, left and right interleaved.
    virtual void Render(int frames, float* out) = 0;
};

// Opens mixdown devices. A device belongs to the thread that opened it: its samples are loaded, its channels
// played and the device destroyed on that thread, which may run beside the live audio device without
// disturbing it.
class MixdownFactory {
public:
    virtual ~MixdownFactory() = default;
    // None when no device opens at that rate.
    virtual std::unique_ptr<MixdownDevice> Open(int sampleRate) = 0;
};
