// The sequencer tick allocates nothing: counted through the test program's global operator new.
#include <gtest/gtest.h>

#include "app/engine/Sequencer.h"
#include "tests/engine/EngineFixture.h"
#include "tests/fakes/AllocationCounter.h"

namespace {

// A device that keeps the last values in fixed arrays, as a real device's setters must: no allocation.
class QuietAudio : public AudioDevice {
public:
    // Each override writes only into the fixed arrays below, indexed by channel, so no setter call
    // can allocate.
    std::shared_ptr<AudioSample> LoadSample(const String&) override { return std::make_shared<AudioSample>(); }
    int PlaySample(const std::shared_ptr<AudioSample>&, int channel, int) override { return plays[channel]++, 0; }
    void StopChannelSound(int channel) override { ++stops[channel]; }
    void PauseChannel(int) override {}
    void ResumeChannel(int) override {}
    int ChannelStatus(int) override { return 0; }
    void SetChannelGain(int channel, float volume) override { gain[channel] = volume; }
    void SetChannelBalance(int, float) override {}
    void SetChannelSpeed(int channel, float value) override { rate[channel] = value; }
    // The arrays have kAudioChannelCount entries and never grow, so counting plays and stops needs
    // no memory.
    std::array<int, kAudioChannelCount> plays{}, stops{};
    std::array<float, kAudioChannelCount> gain{}, rate{};
};

}  // namespace

TEST_F(EngineTest, PlayerTickAllocatesNothing) {
    QuietAudio quiet;
    Tracker& t = state();
    LoadWaveSet(t.waves, quiet);
    // Instruments 1 to 7 each use their own WAV, with PWM, E2P, sweep and arpeggio all switched
    // on. This way the tick runs every effect path while it is being counted.
    for (int i = 1; i <= 7; ++i)
        SetInstrument(i, {.wav = i, .pwm = 8, .e2p = 1, .swp = 2, .amt = 15, .spd = 1, .arp1 = 3, .arp2 = 7});
    // The eight row kinds are cycled by (row + channel) % 8. Every row and channel then mixes
    // notes, note-offs, slides and empty rows.
    const char16_t notes[] = u"yq<+#-.p";
    for (int row = 0; row < kRowsPerPattern; ++row) {
        for (int channel = 1; channel <= 4; ++channel) {
            PutRow(channel, row, notes[(row + channel) % 8], u'8', static_cast<char16_t>(u'1' + channel), u'2');
        }
    }
    song().speed = 1;
    song().songLengthRows = 3 * kRowsPerPattern;
    // The mode is set directly instead of by a key press, so no Update runs and all the work
    // happens in the counted ticks.
    transport().mode = TransportMode::Playing;

    long allocations = 0;
    {
        // The counter's scope covers only the tick loop, so fixture setup and the EXPECTs are not
        // counted.
        AllocationCounter counter;
        // 200 ticks at speed 1 pass more than 96 rows, so the three-position song wraps at least
        // twice while counted.
        for (int i = 0; i < 200; ++i) PlayerTick(t.player, t.transport, t.song, t.waves, quiet);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    // This guards against a tick that does nothing: without plays, the zero allocation count would
    // prove nothing.
    EXPECT_GT(quiet.plays[1], 0) << "the ticks did start notes";
}
