// The live sound: the song's ticks run on the sound's own clock, as in the render. A sound output asks for
// blocks of frames; they are mixed through a mixdown device (OpenAL Soft's loopback mixer, as the WAV export
// mixes), and while the song plays, tick t runs just before output frame TickStartFrame(t, rate) counted from
// the frame where playback started, however the blocks fall and whatever the frame loop is doing.
//
// Threads and ownership:
//   - The main thread owns the tracker. It plays the channels through Channels(), a queue, and after every
//     Update hands over what the sound needs with Publish(): the song when it changed, the transport when the
//     Update started or stopped playback, the channel switches. Before the next Update, Adopt() brings the
//     sound's play position into the tracker's transport, so the grid and the meters follow what is heard.
//   - The sound thread (the output's callback or feeder) calls Render(). It owns the engine side: its copy of
//     the song, the player with its voices, the transport while playing, the ticked stream and the mixer.
//     The mixer is touched by the main thread only before the first Publish (Create loads the waves).
//   - The two meet only in `mutex_`, held while values are copied or swapped: never while mixing, drawing or
//     waiting for a device, so neither can keep the other waiting for long.
// A call queued in one Update is heard from the start of the next block the output asks for; a changed song
// is read from the next tick on, whole.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "app/core/Player.h"
#include "app/core/Song.h"
#include "app/core/Transport.h"
#include "app/engine/TickedStream.h"
#include "app/engine/WaveSet.h"
#include "platform/Audio.h"
#include "platform/Mixdown.h"

// Where the sound's playback is, as the last block left it.
struct PlayedPosition {
    int position = 0;
    int playRow = 0;
    int tick = 0;
    int64_t framesPlayed = 0;  // frames handed to the output since the sound started
};

class LiveSound {
public:
    // `mixer` outlives the sound; its rate is the output's.
    explicit LiveSound(MixdownDevice& mixer);
    ~LiveSound();
    LiveSound(const LiveSound&) = delete;
    LiveSound& operator=(const LiveSound&) = delete;

    // Main thread. The channels the tracker plays: samples load straight into the mixer (before the first
    // Publish only), every other call waits in the queue for the sound thread.
    AudioDevice& Channels();
    // Main thread, before an Update: takes the sound's play position into `transport` while it plays the
    // playback the tracker last started.
    void Adopt(Transport& transport);
    // Main thread, after an Update: hands over the queued calls, the song if it changed, the transport if the
    // Update changed it (a start or stop of playback) and the channel switches. `waves` stay loaded and
    // unchanged while the sound lives.
    void Publish(const Song& song, const Transport& transport, const Player& player, const WaveSet& waves);

    // Sound thread: the next `frames` frames, left and right interleaved (2 × frames floats). Silence until
    // the first Publish.
    void Render(int frames, float* out);

    int SampleRate() const { return mixer_.SampleRate(); }

private:
    class QueuedChannels;
    struct Call;

    // What the transport hands over: the fields playback runs on.
    struct PlayFields {
        TransportMode mode = TransportMode::Standby;
        int position = 0;
        int playRow = 0;
        int tick = 0;
        bool loopPattern = false;
        bool operator==(const PlayFields&) const = default;
    };
    static PlayFields FieldsOf(const Transport& transport);
    void TakeHandOver();
    void ApplyCall(const Call& call);
    void Tick();
    bool Audible() const;

    MixdownDevice& mixer_;
    std::unique_ptr<QueuedChannels> channels_;

    // Main thread only.
    PlayFields adopted_;                   // the transport as Adopt left it
    uint64_t mainGeneration_ = 0;          // playback starts and stops handed over so far
    std::unique_ptr<Song> publishedSong_;  // the song as last handed over
    std::unique_ptr<Song> stagingSong_;    // a copy of it, swapped into `pendingSong_`

    // Shared, under `mutex_`.
    std::mutex mutex_;
    bool started_ = false;
    const WaveSet* waves_ = nullptr;
    std::vector<Call> pendingCalls_;
    std::unique_ptr<Song> pendingSong_;  // swapped with the engine's copy when `songPending_`
    bool songPending_ = false;
    PlayFields pendingFields_;
    uint64_t pendingGeneration_ = 0;
    std::array<bool, kChannelCount> pendingChannelOn_ = {true, true, true, true};
    PlayedPosition played_;
    uint64_t playedGeneration_ = 0;

    // Sound thread only.
    bool running_ = false;
    std::vector<Call> calls_;
    std::unique_ptr<Song> song_;
    std::unique_ptr<Player> player_;
    const WaveSet* soundWaves_ = nullptr;
    Transport transport_;
    uint64_t generation_ = 0;
    TickedStream stream_;
    int64_t framesPlayed_ = 0;
    // What the calls left on each channel while not playing: the mixer is skipped (silence costs nothing)
    // once no channel has sounded for two blocks. The sequencer's own calls are not followed, so the end of
    // playback counts every voice channel as sounding until the calls stop it.
    std::array<bool, kAudioChannelCount> sounding_{};
    std::array<float, kAudioChannelCount> gains_{};
    int quietBlocks_ = 0;
};
