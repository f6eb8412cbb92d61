// The watched output over fake devices the test drives: a device that is lost or stops asking for sound is
// dropped and the next one that opens plays; a dropped device's thread is never let through again; and Stop
// ends in time even when the device hangs on closing.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ReopeningOutput.h"
#include "tests/e2e/Waits.h"
#include "tests/fakes/FakeSoundOutput.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 256;

// Short times, so a test waits tenths of a second, not seconds.
constexpr OutputWatch kQuickWatch{.stallLimit = std::chrono::milliseconds(150),
                                  .startLimit = std::chrono::milliseconds(400),
                                  .settledBlocks = 3,
                                  .reopenInterval = std::chrono::milliseconds(50),
                                  .lookInterval = std::chrono::milliseconds(5)};

// Hands out the devices the output opens: none while `available` is false, else a new one at `rate`.
struct DeviceShop {
    std::atomic<bool> available{false};
    std::atomic<int> tries{0};
    int rate = kRate;
    std::mutex mutex;
    std::vector<std::shared_ptr<FakeOutputDevice>> opened;  // under `mutex`

    ReopeningOutput::Opener Opener() {
        return [this](int wanted) -> std::unique_ptr<SoundOutput> {
            ++tries;
            EXPECT_EQ(wanted, kRate);
            if (!available.load()) return nullptr;
            auto device = std::make_shared<FakeOutputDevice>();
            std::lock_guard lock(mutex);
            opened.push_back(device);
            return std::make_unique<FakeSoundOutput>(rate, device);
        };
    }
    std::shared_ptr<FakeOutputDevice> Last() {
        std::lock_guard lock(mutex);
        return opened.empty() ? nullptr : opened.back();
    }
};

// The render function of the tests: a block of ones, counted.
struct Renders {
    std::atomic<int> blocks{0};
    SoundOutput::RenderFunction Function() {
        return [this](int frames, float* out) {
            std::fill(out, out + 2 * frames, 1.0f);
            ++blocks;
        };
    }
};

}  // namespace

TEST(ReopeningOutput, ALostDeviceIsDroppedAndTheNextOneThatOpensPlays) {
    auto first = std::make_shared<FakeOutputDevice>();
    DeviceShop shop;
    Renders renders;
    ReopeningOutput output(std::make_unique<FakeSoundOutput>(kRate, first), shop.Opener(), kQuickWatch);
    EXPECT_EQ(output.SampleRate(), kRate);
    output.Start(renders.Function());
    float sample = 0;
    ASSERT_TRUE(first->Pump(kBlock, &sample));
    EXPECT_EQ(sample, 1.0f);
    EXPECT_FALSE(output.Lost());

    first->lost = true;
    ASSERT_TRUE(WaitUntil([&] { return output.Lost(); }, 5, 0.005));
    ASSERT_TRUE(WaitUntil([&] { return first->closed.load(); }, 5, 0.005)) << "the lost device stays open";
    // Nothing opens for a while: the output stays lost and keeps trying.
    ASSERT_TRUE(WaitUntil([&] { return shop.tries.load() >= 3; }, 5, 0.005));
    EXPECT_TRUE(output.Lost());

    shop.available = true;
    ASSERT_TRUE(WaitUntil([&] { return !output.Lost(); }, 5, 0.005));
    const std::shared_ptr<FakeOutputDevice> second = shop.Last();
    ASSERT_NE(second, nullptr);
    const int before = renders.blocks.load();
    ASSERT_TRUE(second->Pump(kBlock, &sample));
    EXPECT_EQ(sample, 1.0f);
    EXPECT_EQ(renders.blocks.load(), before + 1);
    EXPECT_TRUE(output.Stop(std::chrono::milliseconds(2000)));
    EXPECT_TRUE(second->closed.load());
    EXPECT_FALSE(second->Pump(kBlock));
    EXPECT_EQ(renders.blocks.load(), before + 1);
}

// A sound server that stops answering leaves the device's thread waiting: no block is asked for, and the
// device never says it is lost. Its close waits for the server as well, on the watcher. When the server
// answers again, the old device's thread wakes up, but only the new device plays.
TEST(ReopeningOutput, ADeviceThatStopsAskingForSoundIsTakenAsLostAndNeverLetThroughAgain) {
    auto first = std::make_shared<FakeOutputDevice>();
    DeviceShop shop;
    shop.available = true;
    Renders renders;
    ReopeningOutput output(std::make_unique<FakeSoundOutput>(kRate, first), shop.Opener(), kQuickWatch);
    output.Start(renders.Function());
    const double hangAt = MonotonicSeconds();
    for (int block = 0; block < kQuickWatch.settledBlocks; ++block) ASSERT_TRUE(first->Pump(kBlock));
    first->closeHangs = true;
    ASSERT_TRUE(WaitUntil([&] { return output.Lost(); }, 5, 0.005));
    EXPECT_GE(MonotonicSeconds() - hangAt, 0.15) << "taken as lost before the stall limit";
    EXPECT_EQ(shop.tries.load(), 0) << "opened while the old device was still closing";

    // The old device's thread wakes up before its close returns: it gets silence, and nothing is rendered.
    float sample = 1;
    const int before = renders.blocks.load();
    ASSERT_TRUE(first->Pump(kBlock, &sample));
    EXPECT_EQ(sample, 0.0f);
    EXPECT_EQ(renders.blocks.load(), before);

    first->closeHangs = false;
    ASSERT_TRUE(WaitUntil([&] { return !output.Lost(); }, 5, 0.005));
    ASSERT_NE(shop.Last(), nullptr);
    // Kept fed, the new device stays.
    for (int block = 0; block < 40; ++block) {
        ASSERT_TRUE(shop.Last()->Pump(kBlock));
        LetTimePass(0.005);  // a block's time
    }
    EXPECT_FALSE(output.Lost());
    EXPECT_EQ(shop.tries.load(), 1);
}

// While a device starts, its blocks may come further apart than the stall limit (a sound server starting
// its stream), but not further than the start limit; once it asked for a few blocks the stall limit holds.
TEST(ReopeningOutput, AStartingDeviceMayPauseLongerThanTheStallLimit) {
    auto first = std::make_shared<FakeOutputDevice>();
    DeviceShop shop;
    Renders renders;
    ReopeningOutput output(std::make_unique<FakeSoundOutput>(kRate, first), shop.Opener(), kQuickWatch);
    output.Start(renders.Function());
    for (int block = 0; block < 2; ++block) {
        const double blockAt = MonotonicSeconds();
        ASSERT_TRUE(first->Pump(kBlock));
        LetTimePass(0.25);  // past the stall limit, before the start limit
        const bool lost = output.Lost();
        if (MonotonicSeconds() - blockAt < 0.35) {  // a machine slower than that proves nothing here
            EXPECT_FALSE(lost) << "block " << block;
        }
    }
    ASSERT_TRUE(first->Pump(kBlock));  // the third block: settled
    const double settledAt = MonotonicSeconds();
    ASSERT_TRUE(WaitUntil([&] { return output.Lost(); }, 5, 0.005));
    EXPECT_LT(MonotonicSeconds() - settledAt, 0.4) << "the start limit still held";
}

// A device at another rate than the first would play at the wrong pitch: it is not taken.
TEST(ReopeningOutput, ADeviceAtAnotherRateIsNotTaken) {
    auto first = std::make_shared<FakeOutputDevice>();
    DeviceShop shop;
    shop.available = true;
    shop.rate = 44100;
    Renders renders;
    ReopeningOutput output(std::make_unique<FakeSoundOutput>(kRate, first), shop.Opener(), kQuickWatch);
    output.Start(renders.Function());
    first->lost = true;
    ASSERT_TRUE(WaitUntil([&] { return shop.tries.load() >= 3; }, 5, 0.005));
    EXPECT_TRUE(output.Lost());
    EXPECT_TRUE(shop.Last()->closed.load());
}

// At the end a device that hangs on closing is left behind: Stop returns in time, saying so, and nothing is
// rendered after it returned.
TEST(ReopeningOutput, StopEndsInTimeWhenTheDeviceHangsOnClosing) {
    auto first = std::make_shared<FakeOutputDevice>();
    DeviceShop shop;
    Renders renders;
    {
        ReopeningOutput output(std::make_unique<FakeSoundOutput>(kRate, first), shop.Opener(), kQuickWatch);
        output.Start(renders.Function());
        ASSERT_TRUE(first->Pump(kBlock));
        first->closeHangs = true;
        const double stopAt = MonotonicSeconds();
        EXPECT_FALSE(output.Stop(std::chrono::milliseconds(200)));
        EXPECT_LT(MonotonicSeconds() - stopAt, 2.0);
        const int after = renders.blocks.load();
        float sample = 1;
        ASSERT_TRUE(first->Pump(kBlock, &sample));
        EXPECT_EQ(sample, 0.0f);
        EXPECT_EQ(renders.blocks.load(), after);
    }
    // The watcher left behind ends once the device lets go.
    first->closeHangs = false;
    EXPECT_TRUE(WaitUntil([&] { return first->closed.load(); }, 5, 0.005));
}
