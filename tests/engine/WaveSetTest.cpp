// The wave set: what Create loads, the wave pairs of the WAV values, and stopping all voices.
#include <gtest/gtest.h>

#include "tests/engine/EngineFixture.h"

namespace {

// Remembers the paths asked for, and fails the ones listed.
class LoadLog : public RecordingAudio {
public:
    // The paths in the order LoadSample was asked for them.
    std::vector<String> paths;
    std::vector<String> missing;
    std::shared_ptr<AudioSample> LoadSample(const String& path) override {
        paths.push_back(path);
        for (const auto& m : missing) {
            // A listed path fails as a load that returns no sample.
            if (m == path) return nullptr;
        }
        // Any other path loads as on RecordingAudio, so PathOf can read the path back from the
        // sample.
        return RecordingAudio::LoadSample(path);
    }
};

// A null sound gives an empty path. Otherwise the cast needs a sample made by
// RecordingAudio::LoadSample, which both devices here provide.
String PathOf(const Sound* sound) {
    if (!sound) return String();
    return static_cast<const RecordingAudio::Sample*>(sound->sample.get())->path;
}

}  // namespace

// The tracker plays through `audio`, or through `log` once a test switches to it.
class WaveSetTest : public EngineTest {
protected:
    // The fixture asks this override for its device, so switching useLog reroutes the tracker's
    // audio.
    AudioDevice& TestAudio() override { return useLog ? static_cast<AudioDevice&>(log) : audio; }

    // A fresh tracker made and created with `log` as its audio device.
    void CreateWithLog() {
        // useLog is set before RunCreate, so the wave loads made by Create go through log and its
        // missing list.
        ResetApp();
        useLog = true;
        RunCreate();
    }

    LoadLog log;
    bool useLog = false;
};

TEST_F(WaveSetTest, CreateLoadsTheSevenWavesInTheirOrder) {
    LoadWaveSet(state().waves, log);
    const std::vector<String> expected = {u"kelvaron://data/ramp_64.wav",   u"kelvaron://data/ramp_b_64.wav",
                                          u"kelvaron://data/ramp_c_64.wav", u"kelvaron://data/saw_64.wav",
                                          u"kelvaron://data/fx2b.wav",      u"kelvaron://data/tri_64.wav",
                                          u"kelvaron://data/hnoise.wav"};
    // The comparison includes order, so both the set of files and the load sequence are checked.
    EXPECT_EQ(log.paths, expected);
}

TEST_F(WaveSetTest, WavValuesSelectTheirWavePairs) {
    struct Case {
        int wav;
        const char16_t* main;
        const char16_t* companion;
    };
    const Case cases[] = {
        {1, u"ramp_b_64.wav", u"saw_64.wav"},
        {2, u"ramp_c_64.wav", u"saw_64.wav"},
        {3, u"ramp_64.wav", u"saw_64.wav"},
        {4, u"tri_64.wav", u""},
        {5, u"ramp_b_64.wav", u""},
        {6, u"fx2b.wav", u""},
        {7, u"hnoise.wav", u""},
    };
    for (const auto& c : cases) {
        // b starts at a real wave so the cases show that WAV 4 to 7 clear it to no companion.
        const Sound* a = nullptr;
        const Sound* b = state().waves.rampWave.get();
        ASSERT_TRUE(WavePairOf(state().waves, c.wav, a, b)) << c.wav;
        EXPECT_EQ(PathOf(a), u"kelvaron://data/" + String(c.main)) << c.wav;
        // An empty companion name means b must be null, which PathOf turns into an empty path.
        EXPECT_EQ(PathOf(b), *c.companion ? u"kelvaron://data/" + String(c.companion) : String()) << c.wav;
    }
    // These values are outside 1 to 7, so the call fails and must leave both outputs as they were.
    for (int wav : {0, 8, -1, 255}) {
        const Sound* a = state().waves.triWave.get();
        const Sound* b = state().waves.sawWave.get();
        EXPECT_FALSE(WavePairOf(state().waves, wav, a, b)) << wav;
        EXPECT_EQ(a, state().waves.triWave.get()) << "WAV " << wav << " leaves the waves unchanged";
        EXPECT_EQ(b, state().waves.sawWave.get()) << wav;
    }
}

TEST_F(WaveSetTest, MissingSawLeavesOnlyTheCompanionChannelsSilent) {
    log.missing = {u"kelvaron://data/saw_64.wav"};
    CreateWithLog();
    EXPECT_EQ(state().waves.sawWave, nullptr);
    SetInstrument(1, {.wav = 1});
    SetInstrument(2, {.wav = 4});
    song().speed = 1;
    PutRow(1, 0, u'y', u'8', u'1', u'2');
    PutRow(2, 0, u'y', u'8', u'2', u'2');
    Hit(KeyCode::F(1));
    RunUpdate();
    // The first Update after F1 only leads in; the next one reads row 0.
    RunUpdate();  // the lead-in to the first row
    // Cleared so the play count below covers row 0 alone.
    log.calls.clear();
    RunUpdate();
    EXPECT_EQ(log.PathPlayingOn(1), u"kelvaron://data/ramp_b_64.wav");
    EXPECT_EQ(log.PathPlayingOn(5), u"");
    EXPECT_EQ(log.PathPlayingOn(2), u"kelvaron://data/tri_64.wav");
    // Only channels 1 and 2 play; the companion channel 5, whose saw is missing, gets no play
    // call.
    EXPECT_EQ(log.CallsOf("play").size(), 2u);
}

TEST_F(WaveSetTest, StopAllVoicesStopsTheEightChannels) {
    StopAllVoices(audio);
    // The order is compared exactly: channels 1 to 4, then 6, 5, 8, 7.
    const std::vector<RecordingAudio::Call> expected = {{"stop", 1, 0}, {"stop", 2, 0}, {"stop", 3, 0}, {"stop", 4, 0},
                                                        {"stop", 6, 0}, {"stop", 5, 0}, {"stop", 8, 0}, {"stop", 7, 0}};
    EXPECT_EQ(audio.calls, expected);
}
