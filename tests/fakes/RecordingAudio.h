// A fake audio device that records every channel operation and remembers each channel's gain and rate.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/Audio.h"

class RecordingAudio : public AudioDevice {
public:
    // One recorded operation: "play", "stop", "pause", "resume", "gain", "balance" or "speed".
    struct Call {
        std::string operation;
        int channel;
        float value;  // gain, rate or pan; the flags for "play"; 0 otherwise
        bool operator==(const Call&) const = default;
    };

    // A sample the fake "loads": remembers the path it came from.
    class Sample : public AudioSample {
    public:
        explicit Sample(String from) : path(std::move(from)) {}
        String path;
    };

    std::vector<Call> calls;
    std::array<float, kAudioChannelCount> gain{};
    std::array<float, kAudioChannelCount> rate{};
    std::array<int, kAudioChannelCount> state{};                   // 0 stopped, 1 playing, 2 paused
    std::array<const AudioSample*, kAudioChannelCount> playing{};  // sample last started per channel
    bool failLoads = false;

    RecordingAudio() {
        rate.fill(1.0f);
        gain.fill(1.0f);
    }

    std::shared_ptr<AudioSample> LoadSample(const String& path) override {
        if (failLoads) return nullptr;
        return std::make_shared<Sample>(path);
    }
    int PlaySample(const std::shared_ptr<AudioSample>& sample, int channel, int flags) override {
        calls.push_back({"play", channel, static_cast<float>(flags)});
        state[channel] = 1;
        playing[channel] = sample.get();
        return 0;
    }
    void StopChannelSound(int channel) override {
        calls.push_back({"stop", channel, 0});
        state[channel] = 0;
    }
    void PauseChannel(int channel) override {
        calls.push_back({"pause", channel, 0});
        if (state[channel] == 1) state[channel] = 2;
    }
    void ResumeChannel(int channel) override {
        calls.push_back({"resume", channel, 0});
        if (state[channel] == 2) state[channel] = 1;
    }
    int ChannelStatus(int channel) override { return state[channel]; }
    void SetChannelGain(int channel, float volume) override {
        calls.push_back({"gain", channel, volume});
        gain[channel] = volume;
    }
    void SetChannelBalance(int channel, float pan) override { calls.push_back({"balance", channel, pan}); }
    void SetChannelSpeed(int channel, float value) override {
        calls.push_back({"speed", channel, value});
        rate[channel] = value;
    }

    // Calls of one operation only, in order.
    std::vector<Call> CallsOf(const std::string& operation) const {
        std::vector<Call> result;
        for (const auto& c : calls) {
            if (c.operation == operation) result.push_back(c);
        }
        return result;
    }
    // The path of the sample last started on a channel, or "" when none has been started.
    String PathPlayingOn(int channel) const {
        auto* sample = dynamic_cast<const Sample*>(playing[channel]);
        return (sample && state[channel] == 1) ? sample->path : String();
    }
};
