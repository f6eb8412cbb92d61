// A mixdown device without a mixer: every frame it renders holds one fixed level, and a render may be held
// back until the test lets it go, to look at the tracker while an export runs. Every sound loads (as an
// empty sample) unless the test says the data files are missing.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/Mixdown.h"

class FakeMixdownFactory : public MixdownFactory {
public:
    float level = 0;                // every sample of every frame rendered
    bool refuse = false;            // Open gives none
    bool samplesMissing = false;    // no sound loads, as without the data folder
    std::atomic<bool> hold{false};  // renders wait while this is set
    std::atomic<int> opened{0};

    std::unique_ptr<MixdownDevice> Open(int sampleRate) override {
        if (refuse) return nullptr;
        ++opened;
        return std::make_unique<Device>(*this, sampleRate);
    }

private:
    class Device : public MixdownDevice {
    public:
        Device(FakeMixdownFactory& owner, int sampleRate) : owner_(owner), rate_(sampleRate), audio_(owner) {}
        AudioDevice& Audio() override { return audio_; }
        int SampleRate() const override { return rate_; }
        void Render(int frames, float* out) override {
            while (owner_.hold.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::fill(out, out + 2 * frames, owner_.level);
        }

    private:
        class SampleAudio : public NullAudioDevice {
        public:
            explicit SampleAudio(FakeMixdownFactory& owner) : owner_(owner) {}
            std::shared_ptr<AudioSample> LoadSample(const String&) override {
                return owner_.samplesMissing ? nullptr : std::make_shared<AudioSample>();
            }

        private:
            FakeMixdownFactory& owner_;
        };

        FakeMixdownFactory& owner_;
        int rate_;
        SampleAudio audio_;
    };
};
