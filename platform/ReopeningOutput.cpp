// The watched output: the gate the devices' threads render through, and the watcher that drops a lost or
// hanging device and opens the next.
#include "platform/ReopeningOutput.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

int64_t NowTicks() { return Clock::now().time_since_epoch().count(); }

}  // namespace

// Everything the watcher and the devices' threads share with the owner. Held by a shared pointer, so a
// watcher left behind by Stop (and a device thread waking up late) still finds it.
struct ReopeningOutput::Shared {
    Opener open;
    OutputWatch watch;
    int rate = 0;

    // The gate, held while a device's thread renders: only the device numbered `current` gets through.
    std::mutex gate;
    RenderFunction render;
    uint64_t current = 0;  // 0: none
    bool closed = false;   // Stop was called: no device gets through any more

    // The watcher's own: the device that plays (or was just dropped and is being closed) and its number.
    std::unique_ptr<SoundOutput> device;
    uint64_t deviceNumber = 1;
    int pastUnderruns = 0;
    Clock::time_point lastTry;

    Clock::time_point startedAt;  // when the current device was started
    // Steady-clock ticks of the last block the current device asked for; 0: none yet.
    std::atomic<int64_t> lastBlock{0};
    std::atomic<int> blocks{0};  // blocks the current device asked for
    std::atomic<bool> lost{false};
    std::atomic<int> underruns{0};

    // Stopping the watcher.
    std::mutex stopMutex;
    std::condition_variable wake;
    bool stopRequested = false;
    bool finished = false;

    // The render function a device with this number is started with.
    RenderFunction GateFor(uint64_t number) {
        return [this, number](int frames, float* out) {
            std::lock_guard lock(gate);
            if (current != number || !render) {
                std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
                return;
            }
            lastBlock.store(NowTicks());
            blocks.fetch_add(1);
            render(frames, out);
        };
    }

    void Look();
    void DropDevice();
    void TryToOpen();
};

// A device that says it is lost, or whose thread has not asked for a block within the stall limit (within the
// start limit while it starts), is dropped.
void ReopeningOutput::Shared::Look() {
    if (!device) {
        TryToOpen();
        return;
    }
    underruns.store(pastUnderruns + device->Underruns());
    const int64_t last = lastBlock.load();
    const auto quiet = Clock::now() - (last != 0 ? Clock::time_point(Clock::duration(last)) : startedAt);
    const auto limit = blocks.load() >= watch.settledBlocks ? watch.stallLimit : watch.startLimit;
    if (device->Lost() || quiet > limit) DropDevice();
}

// Closing may wait for a hanging device's thread until its server answers again; the owner does not wait for it.
void ReopeningOutput::Shared::DropDevice() {
    {
        std::lock_guard lock(gate);
        current = 0;
    }
    lost.store(true);
    pastUnderruns += device->Underruns();
    device.reset();
    lastTry = Clock::now() - watch.reopenInterval;  // the next look tries at once
}

void ReopeningOutput::Shared::TryToOpen() {
    if (Clock::now() - lastTry < watch.reopenInterval) return;
    std::unique_ptr<SoundOutput> opened = open(rate);
    lastTry = Clock::now();
    // The mixer runs at the first device's rate: a device at another one would play at the wrong pitch.
    if (!opened || opened->SampleRate() != rate) return;
    const uint64_t number = ++deviceNumber;
    {
        std::lock_guard lock(gate);
        if (closed) return;  // closed here, on the watcher, as it ends
        current = number;
        lastBlock.store(0);
        blocks.store(0);
    }
    startedAt = Clock::now();
    opened->Start(GateFor(number));
    device = std::move(opened);
    lost.store(false);
}

ReopeningOutput::ReopeningOutput(std::unique_ptr<SoundOutput> first, Opener open, OutputWatch watch)
    : rate_(first->SampleRate()), shared_(std::make_shared<Shared>()) {
    shared_->open = std::move(open);
    shared_->watch = watch;
    shared_->rate = rate_;
    shared_->device = std::move(first);
}

ReopeningOutput::~ReopeningOutput() { Stop(std::chrono::milliseconds(1000)); }

void ReopeningOutput::Start(RenderFunction render) {
    if (watcher_.joinable() || stopped_) return;
    Shared& shared = *shared_;
    {
        std::lock_guard lock(shared.gate);
        shared.render = std::move(render);
        shared.current = shared.deviceNumber;
        shared.lastBlock.store(0);
        shared.blocks.store(0);
    }
    shared.startedAt = Clock::now();
    shared.device->Start(shared.GateFor(shared.deviceNumber));
    // The watcher owns the device from here on.
    watcher_ = std::thread([shared = shared_] {
        std::unique_lock lock(shared->stopMutex);
        while (!shared->stopRequested) {
            shared->wake.wait_for(lock, shared->watch.lookInterval);
            if (shared->stopRequested) break;
            lock.unlock();
            shared->Look();
            lock.lock();
        }
        lock.unlock();
        shared->device.reset();
        lock.lock();
        shared->finished = true;
        shared->wake.notify_all();
    });
}

bool ReopeningOutput::Lost() const { return shared_->lost.load(); }

int ReopeningOutput::Underruns() const { return shared_->underruns.load(); }

bool ReopeningOutput::Stop(std::chrono::milliseconds deadline) {
    if (stopped_) return endedInTime_;
    stopped_ = true;
    {
        std::lock_guard lock(shared_->gate);
        shared_->closed = true;
        shared_->current = 0;
    }
    if (!watcher_.joinable()) {
        shared_->device.reset();  // never started: no thread of it can hang yet
        return true;
    }
    std::unique_lock lock(shared_->stopMutex);
    shared_->stopRequested = true;
    shared_->wake.notify_all();
    const bool ended = shared_->wake.wait_for(lock, deadline, [this] { return shared_->finished; });
    lock.unlock();
    if (!ended) {
        // Left behind in a device that does not answer: the process ends without it.
        watcher_.detach();
        endedInTime_ = false;
        return false;
    }
    watcher_.join();
    return true;
}
