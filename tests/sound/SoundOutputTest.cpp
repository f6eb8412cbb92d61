// The real sound outputs, each on its own thread as in the program: SDL's callback through its disk driver
// and the OpenAL stream through OpenAL Soft's wave writer, both writing in real time to files these tests
// read back. Every frame the render function made must arrive, in order, with nothing lost or repeated.
// Last, the whole tracker plays and edits on the main thread while the sound thread mixes: the test that
// ThreadSanitizer watches. The environment points both libraries at files in the build folder; it is set
// before main, so before either library reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/engine/LiveSound.h"
#include "devices/al/AlLoopback.h"
#include "devices/al/AlStreamOutput.h"
#include "devices/sdl/SdlOutput.h"
#include "platform/Paths.h"
#include "tests/fakes/AppFixture.h"

namespace {

const bool kEnvironmentSet = [] {
    setenv("ALSOFT_CONF", TRACKER_TEST_OPENAL_CONF, 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", TRACKER_TEST_SDL_FILE, 1);
    return true;
}();

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Stereo float frames of bytes [from, to), split into left and right.
void SplitStereo(const std::vector<char>& bytes, size_t from, size_t to, std::vector<float>& left,
                 std::vector<float>& right) {
    for (size_t p = from; p + 8 <= to; p += 8) {
        float l = 0;
        float r = 0;
        std::memcpy(&l, bytes.data() + p, 4);
        std::memcpy(&r, bytes.data() + p + 4, 4);
        left.push_back(l);
        right.push_back(r);
    }
}

// The index of the first nonzero sample, or the size when all are zero.
size_t FirstNonzero(const std::vector<float>& samples) {
    size_t first = 0;
    while (first < samples.size() && samples[first] == 0) ++first;
    return first;
}

// One past the last frame with a nonzero sample in either channel, or 0 when all are zero.
size_t EndOfSound(const std::vector<float>& left, const std::vector<float>& right) {
    size_t end = left.size();
    while (end > 0 && left[end - 1] == 0 && right[end - 1] == 0) --end;
    return end;
}

// A render function whose frame n holds n / 2^20 in the left channel and its negative in the right, so that
// any frame lost, repeated or out of order shows. Exact in float up to 2^24 frames.
class CountingSound {
public:
    void Render(int frames, float* out) {
        for (int f = 0; f < frames; ++f, ++next_) {
            out[2 * f] = static_cast<float>(next_) / kScale;
            out[2 * f + 1] = -out[2 * f];
        }
        rendered_.store(next_);
    }
    int64_t Rendered() const { return rendered_.load(); }
    static constexpr float kScale = 1 << 20;

private:
    int64_t next_ = 0;
    std::atomic<int64_t> rendered_{0};
};

// The stereo frames of `samples`, checked to be the counting sound from its first nonzero frame on: returns
// how many frames follow in order.
int64_t FramesInOrder(const std::vector<float>& left, const std::vector<float>& right) {
    const size_t first = FirstNonzero(left);
    if (first == left.size()) return 0;
    const auto start = static_cast<int64_t>(std::lround(left[first] * CountingSound::kScale));
    int64_t inOrder = 0;
    for (size_t f = first; f < left.size(); ++f, ++inOrder) {
        const float expected = static_cast<float>(start + inOrder) / CountingSound::kScale;
        if (left[f] != expected || right[f] != -expected) break;
    }
    return inOrder;
}

// The float samples of a WAV file's data chunk (the wave writer's float output), split into left and right.
bool ReadFloatWave(const std::string& path, std::vector<float>& left, std::vector<float>& right) {
    const std::vector<char> bytes = ReadBytes(path);
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id(bytes.data() + at, 4);
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (id == "data") {
            SplitStereo(bytes, at + 8, std::min(bytes.size(), at + 8 + static_cast<size_t>(size)), left, right);
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

}  // namespace

TEST(SoundOutputs, SdlsCallbackPlaysEveryFrameInOrderInRealTime) {
    ASSERT_TRUE(kEnvironmentSet);
    const std::string file = Environment("SDL_DISKAUDIOFILE");
    std::remove(file.c_str());
    CountingSound counting;
    {
        SdlOutput output;
        ASSERT_TRUE(output.Opened());
        EXPECT_GT(output.SampleRate(), 0);
        output.Start([&counting](int frames, float* out) { counting.Render(frames, out); });
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        EXPECT_FALSE(output.Lost());
        const double seconds = static_cast<double>(counting.Rendered()) / output.SampleRate();
        // Paced by the device: about as much sound as time went by (the driver sleeps a block at a time).
        EXPECT_GT(seconds, 0.3);
        EXPECT_LT(seconds, 1.2);
    }
    const std::vector<char> bytes = ReadBytes(file);
    std::vector<float> left;
    std::vector<float> right;
    SplitStereo(bytes, 0, bytes.size(), left, right);
    ASSERT_GT(left.size(), 1000u);
    // Blocks asked for before Start are silent; from the counting sound's first nonzero frame on, every
    // frame follows in order.
    const size_t first = FirstNonzero(left);
    EXPECT_LT(first, left.size() / 2);
    EXPECT_EQ(FramesInOrder(left, right), static_cast<int64_t>(left.size() - first));
}

TEST(SoundOutputs, TheOpenAlStreamPlaysEveryFrameInOrderWithoutRunningDry) {
    const std::string wave = TRACKER_TEST_WAVE_FILE;
    std::remove(wave.c_str());
    CountingSound counting;
    int underruns = -1;
    {
        AlStreamOutput output;
        ASSERT_TRUE(output.Opened());
        EXPECT_EQ(output.SampleRate(), 44100);
        output.Start([&counting](int frames, float* out) { counting.Render(frames, out); });
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        EXPECT_FALSE(output.Lost());
        underruns = output.Underruns();
    }
    EXPECT_EQ(underruns, 0);
    std::vector<float> left;
    std::vector<float> right;
    ASSERT_TRUE(ReadFloatWave(wave, left, right)) << wave;
    // The writer's last period may end inside the queue, and once the source is stopped the device writes
    // silence until it is closed (a few periods when a busy machine is slow to close it): what was written
    // up to that silence is the sound in order.
    const int64_t inOrder = FramesInOrder(left, right);
    EXPECT_GT(inOrder, 44100 / 2);
    const size_t first = FirstNonzero(left);
    EXPECT_EQ(static_cast<size_t>(inOrder), EndOfSound(left, right) - first);
}

// The program's arrangement: the tracker on this thread, the sound on the output's, the mixer shared by the
// hand-over alone. Keys, typing, playback, channel switches and an undo while playing go on for a few
// seconds; the sound keeps up, playback moves on, and the grid follows it.
class LiveSoundThreads : public AppTest {
protected:
    void SetUp() override { OverrideApplicationDirectory(WidenLatin1(TRACKER_RUN_DIR)); }
    void TearDown() override {
        output_.reset();  // the sound thread stops first
        ResetApp();
        sound_.reset();
        mixer_.reset();
        OverrideApplicationDirectory(String());
    }
    LiveSound* TestSound() override { return sound_.get(); }

    // Updates at the tracker's rate for `seconds`, the hits given before the first.
    void RunFor(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            RunUpdate();
            std::this_thread::sleep_for(std::chrono::microseconds(1000000 / 51));
        }
    }
    void Chord(int modifier, int key) {
        input.KeyPress(modifier);
        Hit(key);
        input.KeyRelease(modifier);
    }

    std::unique_ptr<AlStreamOutput> output_;
    std::unique_ptr<MixdownDevice> mixer_;
    std::unique_ptr<LiveSound> sound_;
};

TEST_F(LiveSoundThreads, TheTrackerPlaysAndEditsWhileTheSoundThreadMixes) {
    std::remove(TRACKER_TEST_WAVE_FILE);
    output_ = std::make_unique<AlStreamOutput>();
    ASSERT_TRUE(output_->Opened());
    mixer_ = OpenLiveMixer(output_->SampleRate());
    ASSERT_NE(mixer_, nullptr);
    sound_ = std::make_unique<LiveSound>(*mixer_);
    RunCreate();
    output_->Start([this](int frames, float* out) { sound_->Render(frames, out); });
    song().speed = 2;
    InstrumentValue(song(), 1, InstrumentField::WAV) = 6;
    InstrumentValue(song(), 1, InstrumentField::ENV) = 2;

    Hit(KeyCode::kSpace);  // Editing: type a few notes, each previewed
    RunFor(0.1);
    for (char16_t note : std::u16string(u"ycvbq")) {
        input.TypedChar(note);
        RunFor(0.1);
    }
    Hit(KeyCode::F(1));
    RunFor(0.6);
    Hit(KeyCode::F(6));  // channel 2 off and on again while playing
    RunFor(0.2);
    Hit(KeyCode::F(6));
    Chord(KeyCode::kControl, KeyCode::kZ);  // the last note goes while the song plays
    RunFor(0.6);
    EXPECT_EQ(transport().mode, TransportMode::Playing);
    EXPECT_GT(transport().playRow + 32 * transport().position, 0);
    Hit(KeyCode::F(1));
    RunFor(0.2);
    EXPECT_EQ(transport().mode, TransportMode::Standby);
    EXPECT_FALSE(output_->Lost());
    EXPECT_EQ(Column(song(), ColumnKind::Note, 1)[4], kEmptyNoteCell);
}
