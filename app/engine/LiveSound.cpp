// The live sound's hand-over between the main thread and the sound thread, and its mixing.
#include "app/engine/LiveSound.h"

#include <algorithm>
#include <utility>

#include "app/engine/Sequencer.h"

// One channel call the main thread made, waiting for the sound thread.
struct LiveSound::Call {
    // Only Play uses `flags` and `sample`; Gain, Balance and Speed carry `value`; Stop, Pause and
    // Resume carry only the channel.
    enum class Kind { Play, Stop, Pause, Resume, Gain, Balance, Speed };
    Kind kind = Kind::Stop;
    int channel = 0;
    int flags = 0;
    float value = 0;
    std::shared_ptr<AudioSample> sample;
};

// The main thread's view of the channels: it records the calls and answers the channel states as its own
// calls left them.
class LiveSound::QueuedChannels : public AudioDevice {
public:
    explicit QueuedChannels(AudioDevice& mixer) : mixer_(mixer) {}

    std::shared_ptr<AudioSample> LoadSample(const String& path) override {
        if (published) return nullptr;  // the mixer belongs to the sound thread now
        return mixer_.LoadSample(path);
    }
    // A null sample or a channel outside 0..kAudioChannelCount-1 gives -1; otherwise the call is
    // queued and 0 comes back at once, before the mixer has seen it.
    int PlaySample(const std::shared_ptr<AudioSample>& sample, int channel, int flags) override {
        if (!sample || !Valid(channel)) return -1;
        calls.push_back({Call::Kind::Play, channel, flags, 0, sample});
        states_[static_cast<size_t>(channel)] = 1;
        return 0;
    }
    void StopChannelSound(int channel) override {
        Push(Call::Kind::Stop, channel, 0);
        if (Valid(channel)) states_[static_cast<size_t>(channel)] = 0;
    }
    void PauseChannel(int channel) override {
        Push(Call::Kind::Pause, channel, 0);
        // Pause turns only a playing channel (1) into a paused one (2), and Resume only a paused
        // one back. A sample that ends in the mixer still reads 1 here, because only this queue's
        // own calls change the state.
        if (Valid(channel) && states_[static_cast<size_t>(channel)] == 1) states_[static_cast<size_t>(channel)] = 2;
    }
    void ResumeChannel(int channel) override {
        Push(Call::Kind::Resume, channel, 0);
        if (Valid(channel) && states_[static_cast<size_t>(channel)] == 2) states_[static_cast<size_t>(channel)] = 1;
    }
    int ChannelStatus(int channel) override { return Valid(channel) ? states_[static_cast<size_t>(channel)] : 0; }
    void SetChannelGain(int channel, float volume) override { Push(Call::Kind::Gain, channel, volume); }
    void SetChannelBalance(int channel, float pan) override { Push(Call::Kind::Balance, channel, pan); }
    void SetChannelSpeed(int channel, float rate) override { Push(Call::Kind::Speed, channel, rate); }

    std::vector<Call> calls;  // made since the last Publish
    bool published = false;

private:
    static bool Valid(int channel) { return channel >= 0 && channel < kAudioChannelCount; }
    // A call for an invalid channel is dropped without notice and is never queued, so ApplyCall
    // can index its arrays without checking.
    void Push(Call::Kind kind, int channel, float value) {
        if (Valid(channel)) calls.push_back({kind, channel, 0, value, nullptr});
    }

    AudioDevice& mixer_;
    // The main thread's channel states: 0 stopped, 1 playing, 2 paused.
    std::array<int, kAudioChannelCount> states_{};
};

namespace {

// The parts of the song playback reads; the names are only shown.
bool SameSound(const Song& a, const Song& b) {
    // A change outside these fields, such as a name, does not send the song to the sound thread
    // again.
    return a.columns == b.columns && a.orderList == b.orderList && a.songLengthRows == b.songLengthRows &&
           a.speed == b.speed && a.instrumentTable == b.instrumentTable;
}

}  // namespace

LiveSound::LiveSound(MixdownDevice& mixer)
    : mixer_(mixer),
      channels_(std::make_unique<QueuedChannels>(mixer.Audio())),
      stagingSong_(std::make_unique<Song>()),
      pendingSong_(std::make_unique<Song>()),
      song_(std::make_unique<Song>()),
      player_(std::make_unique<Player>()),
      stream_(mixer) {
    ResetSong(*song_);
    // Every channel starts at gain 1, so a channel counts as audible until a Gain call sets it to
    // 0.
    gains_.fill(1.0f);
}

LiveSound::~LiveSound() = default;

AudioDevice& LiveSound::Channels() { return *channels_; }

LiveSound::PlayFields LiveSound::FieldsOf(const Transport& transport) {
    return {transport.mode, transport.position, transport.playRow, transport.tick, transport.loopPattern};
}

void LiveSound::Adopt(Transport& transport) {
    PlayedPosition played;
    uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        played = played_;
        generation = playedGeneration_;
    }
    // The position is taken only once the sound thread has applied the latest handover. For
    // example, after the main thread starts playback as generation 5, the last block still reports
    // generation 4 until Render takes the handover, so a stale position cannot overwrite the new
    // start.
    if (generation == mainGeneration_ && transport.mode == TransportMode::Playing) {
        transport.position = played.position;
        transport.playRow = played.playRow;
        transport.tick = played.tick;
    }
    // Recording the adopted fields means Publish counts only the Update's own changes as a
    // transport change.
    adopted_ = FieldsOf(transport);
}

void LiveSound::Publish(const Song& song, const Transport& transport, const Player& player, const WaveSet& waves) {
    const PlayFields fields = FieldsOf(transport);
    // The first Publish always counts as a change, so the sound thread gets its starting fields.
    const bool transportChanged = fields != adopted_ || !channels_->published;
    if (transportChanged) ++mainGeneration_;
    adopted_ = fields;
    const bool songChanged = !publishedSong_ || !SameSound(*publishedSong_, song);
    if (songChanged) {
        // `publishedSong_` stays with the main thread for the comparison. The staging copy is
        // filled outside the lock, so only pointers are swapped under it.
        if (!publishedSong_) publishedSong_ = std::make_unique<Song>();
        *publishedSong_ = song;
        *stagingSong_ = song;
    }
    channels_->published = true;
    std::lock_guard lock(mutex_);
    started_ = true;
    waves_ = &waves;
    // The calls are appended, so two Publishes before one Render keep both batches, in order.
    pendingCalls_.insert(pendingCalls_.end(), channels_->calls.begin(), channels_->calls.end());
    channels_->calls.clear();
    if (songChanged) {
        // The old pending copy becomes the next staging copy. The main thread never writes to a
        // copy the sound thread may hold.
        std::swap(stagingSong_, pendingSong_);
        songPending_ = true;
    }
    if (transportChanged) {
        pendingFields_ = fields;
        pendingGeneration_ = mainGeneration_;
    }
    pendingChannelOn_ = player.channelOn;
}

// Everything the main thread handed over since the last block; only pointers and small values change hands
// under the lock.
void LiveSound::TakeHandOver() {
    bool restart = false;
    PlayFields fields;
    {
        std::lock_guard lock(mutex_);
        running_ = started_;
        soundWaves_ = waves_;
        calls_.swap(pendingCalls_);
        if (songPending_) {
            // The engine's old copy goes back to pending and is swapped out again at the next
            // Publish.
            std::swap(song_, pendingSong_);
            songPending_ = false;
        }
        player_->channelOn = pendingChannelOn_;
        // A generation that differs means a start or stop of playback has not been applied yet.
        // The transport is reloaded only then, so the sound's own running position is otherwise
        // left alone.
        if (pendingGeneration_ != generation_) {
            generation_ = pendingGeneration_;
            fields = pendingFields_;
            restart = true;
        }
    }
    if (!restart) return;
    if (transport_.mode == TransportMode::Playing && fields.mode != TransportMode::Playing) {
        // Only the voice channels 1..2×kChannelCount are set; channel 0 keeps its state.
        for (int channel = 1; channel <= 2 * kChannelCount; ++channel) {
            sounding_[static_cast<size_t>(channel)] = true;
            gains_[static_cast<size_t>(channel)] = 1.0f;
        }
    }
    transport_.mode = fields.mode;
    transport_.position = fields.position;
    transport_.playRow = fields.playRow;
    transport_.tick = fields.tick;
    transport_.loopPattern = fields.loopPattern;
    // The ticked stream starts counting frames again from this block, for the new fields.
    stream_.Restart();
}

void LiveSound::ApplyCall(const Call& call) {
    AudioDevice& audio = mixer_.Audio();
    const auto channel = static_cast<size_t>(call.channel);
    switch (call.kind) {
        case Call::Kind::Play:
            audio.PlaySample(call.sample, call.channel, call.flags);
            sounding_[channel] = true;
            break;
        case Call::Kind::Stop:
            audio.StopChannelSound(call.channel);
            sounding_[channel] = false;
            break;
        case Call::Kind::Pause:
            audio.PauseChannel(call.channel);
            sounding_[channel] = false;
            break;
        case Call::Kind::Resume:
            audio.ResumeChannel(call.channel);
            sounding_[channel] = true;
            break;
        case Call::Kind::Gain:
            audio.SetChannelGain(call.channel, call.value);
            gains_[channel] = call.value;
            break;
        case Call::Kind::Balance:
            audio.SetChannelBalance(call.channel, call.value);
            break;
        case Call::Kind::Speed:
            audio.SetChannelSpeed(call.channel, call.value);
            break;
    }
}

// A muted channel (gain 0) does not keep the mixer running.
bool LiveSound::Audible() const {
    for (size_t channel = 0; channel < sounding_.size(); ++channel) {
        if (sounding_[channel] && gains_[channel] > 0) return true;
    }
    return false;
}

// Render calls this only while `running_`, and Publish sets `waves_` under the same lock as
// `started_`.
void LiveSound::Tick() { PlayerTick(*player_, transport_, *song_, *soundWaves_, mixer_.Audio()); }

void LiveSound::Render(int frames, float* out) {
    TakeHandOver();
    if (!running_) {
        std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
    } else {
        for (const Call& call : calls_) ApplyCall(call);
        calls_.clear();
        // The calls are applied first, so a Play in this block resets the count. After the last
        // sound stops, quiet blocks 1 and 2 are still mixed so tails finish, and from block 3 on
        // the block is zero-filled.
        quietBlocks_ = transport_.mode == TransportMode::Playing || Audible() ? 0 : quietBlocks_ + 1;
        if (transport_.mode == TransportMode::Playing) {
            stream_.Render(frames, out, [this] { Tick(); });
        } else if (quietBlocks_ <= 2) {
            mixer_.Render(frames, out);
        } else {
            std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
        }
    }
    // Frames are counted while silent too, so `framesPlayed` counts from the output's first block.
    framesPlayed_ += frames;
    std::lock_guard lock(mutex_);
    // The position is stored with the generation it belongs to; Adopt compares that generation
    // before it trusts the position.
    played_ = {transport_.position, transport_.playRow, transport_.tick, framesPlayed_};
    playedGeneration_ = generation_;
}
