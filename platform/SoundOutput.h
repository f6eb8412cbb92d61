// Sound outputs: a device that asks for the program's sound block by block on a thread of its own, the
// sound thread, and plays it in real time. The real ones are SDL's audio callback and an OpenAL playback
// device fed through a streaming source (devices/Devices.h).
#pragma once

#include <functional>

class SoundOutput {
public:
    // Called on the sound thread: fill `out` with `frames` stereo frames, left and right interleaved floats.
    using RenderFunction = std::function<void(int frames, float* out)>;

    // Stops the sound thread; the render function is not called any more once this returns.
    virtual ~SoundOutput() = default;
    // Frames per second of the device: the rate the program mixes at.
    virtual int SampleRate() const = 0;
    // Starts asking `render` for blocks; the function outlives the output or its Stop.
    virtual void Start(RenderFunction render) = 0;
    // True once the device failed or went away; nothing more is asked or played. Any thread.
    virtual bool Lost() const = 0;
    // Times the device ran out of sound to play since Start. Any thread.
    virtual int Underruns() const = 0;
};
