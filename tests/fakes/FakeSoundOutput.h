// A sound output whose device the test drives: the test asks for a block as the device's thread would
// (Pump), takes the device away and gives it back (`lost`), and may make closing it hang until it lets go, as
// a sound server that stopped answering does. The test keeps the device's handle, so it can drive an output
// that the code under test owns and destroys on a thread of its own.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/SoundOutput.h"

struct FakeOutputDevice {
    std::atomic<bool> lost{false};
    std::atomic<bool> closeHangs{false};  // closing waits until this is false again
    std::atomic<bool> closed{false};

    // One block of `frames` frames asked for as the device's thread would; its first left sample, or none
    // before Start and after closing.
    bool Pump(int frames, float* firstSample = nullptr) {
        std::lock_guard lock(mutex);
        if (!render || closed.load()) return false;
        std::vector<float> block(2 * static_cast<size_t>(frames), -1.0f);
        render(frames, block.data());
        if (firstSample) *firstSample = block[0];
        return true;
    }

    std::mutex mutex;
    SoundOutput::RenderFunction render;  // under `mutex`
};

class FakeSoundOutput : public SoundOutput {
public:
    explicit FakeSoundOutput(int rate = 44100, std::shared_ptr<FakeOutputDevice> device = nullptr)
        : rate_(rate), device_(device ? std::move(device) : std::make_shared<FakeOutputDevice>()) {}
    ~FakeSoundOutput() override {
        while (device_->closeHangs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::lock_guard lock(device_->mutex);
        device_->closed = true;
        device_->render = nullptr;
    }
    FakeSoundOutput(const FakeSoundOutput&) = delete;
    FakeSoundOutput& operator=(const FakeSoundOutput&) = delete;

    int SampleRate() const override { return rate_; }
    void Start(RenderFunction render) override {
        std::lock_guard lock(device_->mutex);
        device_->render = std::move(render);
    }
    bool Lost() const override { return device_->lost.load(); }
    int Underruns() const override { return 0; }

    FakeOutputDevice& Device() { return *device_; }

private:
    int rate_;
    std::shared_ptr<FakeOutputDevice> device_;
};
