// The OpenAL audio device: start-up, lazily created sources, sample loading and the channel operations.
#include "devices/al/AlAudio.h"

#include <cmath>
#include <mutex>
#include <vector>

#include "devices/Devices.h"
#include "platform/Runtime.h"
#include "platform/SoundFileReader.h"

namespace {

// One OpenAL buffer, owned by the sample; its name goes to its device's discarded list when the sample dies.
class AlSample : public AudioSample {
public:
    AlSample(ALuint name, std::shared_ptr<AlDiscardedBuffers> discarded)
        : buffer(name), discarded_(std::move(discarded)) {}
    ~AlSample() override {
        if (buffer == 0) return;
        const std::lock_guard<std::mutex> lock(discarded_->mutex);
        discarded_->names.push_back(buffer);
    }
    AlSample(const AlSample&) = delete;
    AlSample& operator=(const AlSample&) = delete;
    const ALuint buffer;

private:
    std::shared_ptr<AlDiscardedBuffers> discarded_;
};

ALenum FormatOf(int bytesPerSample, int channels) {
    if (bytesPerSample == 1 && channels == 1) return AL_FORMAT_MONO8;
    if (bytesPerSample == 1 && channels == 2) return AL_FORMAT_STEREO8;
    if (bytesPerSample == 2 && channels == 1) return AL_FORMAT_MONO16;
    if (bytesPerSample == 2 && channels == 2) return AL_FORMAT_STEREO16;
    return 0;  // refused by OpenAL: the buffer stays empty and the sound silent
}

// Channel numbers outside 0..31 are ignored rather than written past the channel table.
bool IsChannel(int channel) { return channel >= 0 && channel < kAudioChannelCount; }

}  // namespace

AlAudio::AlAudio() {
    device_ = alcOpenDevice(nullptr);
    if (!device_) device_ = alcOpenDevice("Generic Hardware");
    if (!device_) device_ = alcOpenDevice("Generic Software");
    if (!device_) {
        PrintLine(std::string_view("OpenAl error: alcOpenDevice failed"));
    } else {
        context_ = alcCreateContext(device_, nullptr);
        if (!context_) {
            PrintLine(std::string_view("OpenAl error: alcCreateContext failed"));
        } else if (!alcMakeContextCurrent(context_)) {
            PrintLine(std::string_view("OpenAl error: alcMakeContextCurrent failed"));
        }
    }
    FinishStartup();
}

AlAudio::AlAudio(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) { FinishStartup(); }

void AlAudio::FinishStartup() {
    // No distance attenuation: a source's position only sets its direction.
    alDistanceModel(AL_NONE);
}

AlAudio::~AlAudio() {
    for (Channel& channel : channels_) {
        if (channel.source == 0) continue;
        alSourceStop(channel.source);
        alSourcei(channel.source, AL_BUFFER, 0);
        alDeleteSources(1, &channel.source);
        channel.source = 0;
        channel.state = 0;
    }
    for (Channel& channel : channels_) channel.sample.reset();
    DeleteDiscardedBuffers();
}

ALuint AlAudio::SourceFor(int channel) {
    Channel& own = channels_[channel];
    if (own.source != 0) return own.source;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() == AL_NO_ERROR && source != 0) {
        own.source = source;
        return source;
    }
    // No new source: borrow the source of the first channel that has finished playing.
    own.source = 0;
    for (int other = 0; other < kAudioChannelCount; ++other) {
        if (channels_[other].source != 0 && ChannelStatus(other) == 0) {
            own.source = channels_[other].source;
            channels_[other].source = 0;
            break;
        }
    }
    return own.source;
}

void AlAudio::DeleteDiscardedBuffers() {
    const std::lock_guard<std::mutex> lock(discarded_->mutex);
    std::vector<ALuint>& discarded = discarded_->names;
    if (discarded.empty()) return;
    for (Channel& channel : channels_) {
        if (channel.state == 0 || channel.source == 0) continue;
        ALint sourceState = 0;
        alGetSourcei(channel.source, AL_SOURCE_STATE, &sourceState);
        if (sourceState == AL_STOPPED) alSourcei(channel.source, AL_BUFFER, 0);
    }
    std::vector<ALuint> stillInUse;
    for (ALuint buffer : discarded) {
        alGetError();
        alDeleteBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) stillInUse.push_back(buffer);
    }
    discarded = std::move(stillInUse);
}

std::shared_ptr<AudioSample> AlAudio::LoadSample(const String& path) {
    DeleteDiscardedBuffers();
    std::optional<DecodedSound> sound = ReadSoundFile(path);
    if (!sound) return nullptr;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, FormatOf(sound->bytesPerSample, sound->channels), sound->data.data(),
                 static_cast<ALsizei>(sound->data.size()), sound->rate);
    return std::make_shared<AlSample>(buffer, discarded_);
}

int AlAudio::PlaySample(const std::shared_ptr<AudioSample>& sample, int channel, int flags) {
    if (!IsChannel(channel) || !sample) return -1;
    DeleteDiscardedBuffers();
    ALuint source = SourceFor(channel);
    if (source == 0) return -1;
    // Pitch, gain and position stay as set earlier on this channel.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(static_cast<const AlSample&>(*sample).buffer));
    alSourcei(source, AL_LOOPING, flags != 0 ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
    Channel& c = channels_[channel];
    c.sample = sample;
    c.flags = flags;
    c.state = 1;
    return 0;
}

void AlAudio::StopChannelSound(int channel) {
    if (!IsChannel(channel)) return;
    Channel& c = channels_[channel];
    if (c.state == 0) return;
    alSourceStop(c.source);
    c.state = 0;
}

void AlAudio::PauseChannel(int channel) {
    if (!IsChannel(channel)) return;
    Channel& c = channels_[channel];
    if (c.state != 1) return;
    ALint sourceState = 0;
    alGetSourcei(c.source, AL_SOURCE_STATE, &sourceState);
    if (sourceState == AL_STOPPED) {
        c.state = 0;  // a one-shot sound that has ended
        return;
    }
    alSourcePause(c.source);
    c.state = 2;
}

void AlAudio::ResumeChannel(int channel) {
    if (!IsChannel(channel)) return;
    Channel& c = channels_[channel];
    if (c.state != 2) return;
    alSourcePlay(c.source);
    c.state = 1;
}

int AlAudio::ChannelStatus(int channel) {
    if (!IsChannel(channel)) return 0;
    Channel& c = channels_[channel];
    if (c.state == 1) {
        ALint sourceState = 0;
        alGetSourcei(c.source, AL_SOURCE_STATE, &sourceState);
        if (sourceState == AL_STOPPED) c.state = 0;
    }
    return c.state;
}

// The setters pass their values on unchanged: a value OpenAL refuses (a rate below 0) leaves the previous
// one in force, and gains above 1.0 are limited by the source's maximum gain, 1.0.
void AlAudio::SetChannelGain(int channel, float volume) {
    if (IsChannel(channel)) alSourcef(SourceFor(channel), AL_GAIN, volume);
}

void AlAudio::SetChannelBalance(int channel, float pan) {
    if (IsChannel(channel)) alSource3f(SourceFor(channel), AL_POSITION, std::sin(pan), 0.0f, -std::cos(pan));
}

void AlAudio::SetChannelSpeed(int channel, float rate) {
    if (IsChannel(channel)) alSourcef(SourceFor(channel), AL_PITCH, rate);
}

std::unique_ptr<AudioDevice> CreateAlAudio() { return std::make_unique<AlAudio>(); }
