// The OpenAL streaming output: opening the device, the feeder thread's queue and its underrun count.
#include "devices/al/AlStreamOutput.h"

#include <AL/alext.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <string_view>

#include "platform/Runtime.h"

namespace {

PFNALCSETTHREADCONTEXTPROC ThreadContextFunction() {
    if (!alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context")) return nullptr;
    return reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
}

// Makes `context` current on this thread for the scope, and none (the process's current one) after it.
class ThreadContext {
public:
    ThreadContext(PFNALCSETTHREADCONTEXTPROC set, ALCcontext* context) : set_(set) { set_(context); }
    ~ThreadContext() { set_(nullptr); }
    ThreadContext(const ThreadContext&) = delete;
    ThreadContext& operator=(const ThreadContext&) = delete;

private:
    PFNALCSETTHREADCONTEXTPROC set_;
};

// Asks for a real-time scheduling class, as sound threads have; without the right to it, the thread stays
// as it is.
void RaisePriority() {
    sched_param param{};
    param.sched_priority = std::max(1, sched_get_priority_min(SCHED_FIFO));
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

bool DeviceConnected(ALCdevice* device) {
    if (!alcIsExtensionPresent(device, "ALC_EXT_disconnect")) return true;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
    return connected != ALC_FALSE;
}

}  // namespace

AlStreamOutput::AlStreamOutput(int rate, bool quiet) {
    const auto PrintLine = [quiet](std::string_view line) {
        if (!quiet) ::PrintLine(line);
    };
    const PFNALCSETTHREADCONTEXTPROC setThreadContext = ThreadContextFunction();
    device_ = alcOpenDevice(nullptr);
    if (!device_) device_ = alcOpenDevice("Generic Hardware");
    if (!device_) device_ = alcOpenDevice("Generic Software");
    if (!device_) {
        PrintLine(std::string_view("OpenAl error: alcOpenDevice failed"));
        return;
    }
    if (!setThreadContext) {
        PrintLine(std::string_view("OpenAl error: no thread-local contexts"));
        alcCloseDevice(device_);
        device_ = nullptr;
        return;
    }
    const ALCint attributes[] = {ALC_MONO_SOURCES, 0, ALC_STEREO_SOURCES, 1, 0};
    context_ = alcCreateContext(device_, attributes);
    if (!context_) {
        PrintLine(std::string_view("OpenAl error: alcCreateContext failed"));
        alcCloseDevice(device_);
        device_ = nullptr;
        return;
    }
    bool floatBuffers = false;
    {
        const ThreadContext current(setThreadContext, context_);
        floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32") != AL_FALSE;
    }
    if (!floatBuffers) {
        PrintLine(std::string_view("OpenAl error: no float buffers"));
        alcDestroyContext(context_);
        context_ = nullptr;
        alcCloseDevice(device_);
        device_ = nullptr;
        return;
    }
    ALCint deviceRate = 0;
    ALCint refresh = 0;
    alcGetIntegerv(device_, ALC_FREQUENCY, 1, &deviceRate);
    alcGetIntegerv(device_, ALC_REFRESH, 1, &refresh);
    if (deviceRate > 0) rate_ = deviceRate;
    if (rate > 0) rate_ = rate;
    // The device mixes a period at a time; a mixing thread kept waiting by a busy machine catches up with
    // all its periods at once (three by default), so the queue holds four periods and a block.
    const int period = refresh > 0 ? rate_ / refresh : 1024;
    bufferCount_ = std::max(3, (4 * period + kBlockFrames - 1) / kBlockFrames + 1);
}

AlStreamOutput::~AlStreamOutput() {
    if (feeder_.joinable()) {
        feeder_.request_stop();
        feeder_.join();
    }
    if (context_) alcDestroyContext(context_);
    if (device_) alcCloseDevice(device_);
}

void AlStreamOutput::Start(RenderFunction render) {
    if (!context_ || feeder_.joinable()) return;
    render_ = std::move(render);
    feeder_ = std::jthread([this](const std::stop_token& stop) { Feed(stop); });
}

// Keeps every buffer queued: each one the source has played is filled with the next block and queued
// again. A source found stopped ran out of sound: counted, and started again with what is queued.
void AlStreamOutput::Feed(const std::stop_token& stop) {
    RaisePriority();
    const PFNALCSETTHREADCONTEXTPROC setThreadContext = ThreadContextFunction();
    ALuint source = 0;
    std::vector<ALuint> buffers(static_cast<size_t>(bufferCount_));
    {
        const ThreadContext current(setThreadContext, context_);
        alGenSources(1, &source);
        alGenBuffers(bufferCount_, buffers.data());
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    std::vector<float> block(2 * kBlockFrames);
    std::vector<ALuint> free = buffers;
    bool playing = false;
    const auto nap = std::chrono::microseconds(1000000LL * kBlockFrames / rate_ / 2);
    while (!stop.stop_requested()) {
        for (ALuint buffer : free) {
            render_(kBlockFrames, block.data());
            const ThreadContext current(setThreadContext, context_);
            alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, block.data(),
                         static_cast<ALsizei>(block.size() * sizeof(float)), rate_);
            alSourceQueueBuffers(source, 1, &buffer);
        }
        free.clear();
        {
            const ThreadContext current(setThreadContext, context_);
            ALint state = AL_STOPPED;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING) {
                if (playing) underruns_.fetch_add(1);
                alSourcePlay(source);
                playing = true;
            }
        }
        if (!DeviceConnected(device_)) {
            lost_.store(true);
            break;
        }
        std::this_thread::sleep_for(nap);
        const ThreadContext current(setThreadContext, context_);
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        free.resize(static_cast<size_t>(std::max(processed, 0)));
        if (!free.empty()) alSourceUnqueueBuffers(source, static_cast<ALsizei>(free.size()), free.data());
    }
    const ThreadContext current(setThreadContext, context_);
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    alDeleteBuffers(bufferCount_, buffers.data());
}
