// The WAV and Ogg Vorbis readers on small files and byte strings made here, good and hostile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/SoundFileReader.h"

namespace {

using Bytes = std::vector<uint8_t>;

void PutTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}
void PutLittle(Bytes& b, uint32_t value, int byteCount) {
    for (int i = 0; i < byteCount; ++i) b.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The parts of a WAV file a case may change.
struct WavLayout {
    uint32_t audioFormat = 1;
    uint32_t channels = 2;
    uint32_t rate = 44100;
    uint32_t bits = 16;
    uint32_t formatSize = 16;        // bytes after 16 are filled with zeros
    bool chunkBeforeFormat = false;  // a "junk" chunk between "WAVE" and "fmt "
    bool listBeforeData = false;     // a 5-byte "LIST" chunk (odd size, no padding)
    uint32_t dataSize = 4000;        // declared size of the data chunk
    uint32_t dataBytes = 4000;       // bytes actually present
    bool dataChunk = true;
};

Bytes MakeWav(const WavLayout& s) {
    Bytes b;
    PutTag(b, "RIFF");
    PutLittle(b, 0, 4);  // the RIFF size is never read
    PutTag(b, "WAVE");
    if (s.chunkBeforeFormat) {
        PutTag(b, "junk");
        PutLittle(b, 2, 4);
        PutLittle(b, 0, 2);
    }
    PutTag(b, "fmt ");
    PutLittle(b, s.formatSize, 4);
    PutLittle(b, s.audioFormat, 2);
    PutLittle(b, s.channels, 2);
    PutLittle(b, s.rate, 4);
    PutLittle(b, s.rate * s.channels * s.bits / 8, 4);
    PutLittle(b, s.channels * s.bits / 8, 2);
    PutLittle(b, s.bits, 2);
    for (uint32_t i = 16; i < s.formatSize && i < 64; ++i) b.push_back(0);  // a huge size gets no bytes
    if (s.listBeforeData) {
        PutTag(b, "LIST");
        PutLittle(b, 5, 4);
        b.insert(b.end(), {'I', 'N', 'F', 'O', '!'});
    }
    if (s.dataChunk) {
        PutTag(b, "data");
        PutLittle(b, s.dataSize, 4);
        for (uint32_t i = 0; i < s.dataBytes; ++i) b.push_back(static_cast<uint8_t>(i * 7 + 3));
    }
    return b;
}

// Writes bytes to a file in a fresh temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/vonq-sound-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    String write(const std::string& name, const Bytes& bytes) const {
        std::string path = path_ + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return WidenLatin1(path);
    }

private:
    std::string path_;
};

// A minimal Ogg Vorbis stream: short 256-sample blocks whose packets all say "this channel is silent".
// The setup header has one two-entry codebook, one floor 1 without partitions, one type 0 residue, one
// mapping and one mode, which is the least a decoder accepts.
class BitWriter {
public:
    void put(uint32_t value, int bitCount) {
        for (int i = 0; i < bitCount; ++i) {
            if (bit_ == 0) bytes.push_back(0);
            if ((value >> i) & 1) bytes.back() |= static_cast<uint8_t>(1 << bit_);
            bit_ = (bit_ + 1) % 8;
        }
    }
    Bytes bytes;

private:
    int bit_ = 0;
};

Bytes VorbisHeaderStart(uint8_t type) {
    Bytes b = {type};
    for (char c : std::string("vorbis")) b.push_back(static_cast<uint8_t>(c));
    return b;
}

uint32_t OggCrc(const Bytes& page) {
    uint32_t crc = 0;
    for (uint8_t byte : page) {
        crc ^= static_cast<uint32_t>(byte) << 24;
        for (int i = 0; i < 8; ++i) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

void AppendPage(Bytes& stream, const std::vector<Bytes>& packets, uint8_t flags, uint64_t granule, uint32_t sequence) {
    Bytes segments, body;
    for (const Bytes& p : packets) {
        size_t n = p.size();
        while (n >= 255) {
            segments.push_back(255);
            n -= 255;
        }
        segments.push_back(static_cast<uint8_t>(n));
        body.insert(body.end(), p.begin(), p.end());
    }
    Bytes page;
    PutTag(page, "OggS");
    page.push_back(0);
    page.push_back(flags);
    PutLittle(page, static_cast<uint32_t>(granule), 4);
    PutLittle(page, static_cast<uint32_t>(granule >> 32), 4);
    PutLittle(page, 0x564F4E51, 4);  // stream serial number
    PutLittle(page, sequence, 4);
    PutLittle(page, 0, 4);  // CRC, filled in below
    page.push_back(static_cast<uint8_t>(segments.size()));
    page.insert(page.end(), segments.begin(), segments.end());
    page.insert(page.end(), body.begin(), body.end());
    uint32_t crc = OggCrc(page);
    for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
    stream.insert(stream.end(), page.begin(), page.end());
}

Bytes SilentVorbis(int channels, uint32_t rate, int audioPackets) {
    Bytes id = VorbisHeaderStart(1);
    PutLittle(id, 0, 4);
    id.push_back(static_cast<uint8_t>(channels));
    PutLittle(id, rate, 4);
    PutLittle(id, 0, 4);
    PutLittle(id, 0, 4);
    PutLittle(id, 0, 4);
    id.push_back(0x88);  // both block sizes 2^8
    id.push_back(1);

    Bytes comment = VorbisHeaderStart(3);
    PutLittle(comment, 4, 4);
    for (char c : std::string("test")) comment.push_back(static_cast<uint8_t>(c));
    PutLittle(comment, 0, 4);
    comment.push_back(1);

    BitWriter w;
    w.put(0, 8);                                                        // one codebook
    w.put(0x564342, 24);                                                //   sync
    w.put(1, 16);                                                       //   dimensions
    w.put(2, 24);                                                       //   entries
    w.put(0, 1), w.put(0, 1);                                           //   not ordered, not sparse
    w.put(0, 5), w.put(0, 5);                                           //   two codewords of length 1
    w.put(0, 4);                                                        //   no lookup
    w.put(0, 6), w.put(0, 16);                                          // one time transform placeholder
    w.put(0, 6), w.put(1, 16);                                          // one floor of type 1
    w.put(0, 5), w.put(0, 2), w.put(4, 4);                              //   no partitions, multiplier 1, range bits 4
    w.put(0, 6), w.put(0, 16);                                          // one residue of type 0
    w.put(0, 24), w.put(0, 24), w.put(0, 24);                           //   begin, end, partition size 1
    w.put(0, 6), w.put(0, 8), w.put(0, 3), w.put(0, 1);                 // one classification, class book 0, no books
    w.put(0, 6), w.put(0, 16);                                          // one mapping of type 0
    w.put(0, 1), w.put(0, 1), w.put(0, 2);                              //   one submap, no coupling
    w.put(0, 8), w.put(0, 8), w.put(0, 8);                              //   submap: time, floor 0, residue 0
    w.put(0, 6), w.put(0, 1), w.put(0, 16), w.put(0, 16), w.put(0, 8);  // one short-block mode
    w.put(1, 1);                                                        // framing
    Bytes setup = VorbisHeaderStart(5);
    setup.insert(setup.end(), w.bytes.begin(), w.bytes.end());

    Bytes stream;
    AppendPage(stream, {id}, 0x02, 0, 0);
    AppendPage(stream, {comment, setup}, 0x00, 0, 1);
    uint32_t sequence = 2;
    for (int sent = 0; sent < audioPackets;) {
        int count = std::min(200, audioPackets - sent);
        sent += count;
        // Every packet after the first completes 128 frames.
        AppendPage(stream, std::vector<Bytes>(count, Bytes{0}), sent == audioPackets ? 0x04 : 0x00,
                   static_cast<uint64_t>(sent - 1) * 128, sequence++);
    }
    return stream;
}

}  // namespace

TEST(WavReader, LoadsPcmFilesWhateverChunksComeBeforeTheData) {
    struct Case {
        const char* name;
        WavLayout layout;
        int frames, channels, bytesPerSample;
    };
    const Case cases[] = {
        {"4000 bytes of stereo 16-bit", {}, 1000, 2, 2},
        {"LIST chunk before data", {.listBeforeData = true}, 1000, 2, 2},
        {"format chunk of 18 bytes", {.formatSize = 18}, 1000, 2, 2},
        {"8-bit mono", {.channels = 1, .bits = 8, .dataSize = 64, .dataBytes = 64}, 64, 1, 1},
        {"16-bit mono", {.channels = 1, .rate = 16744, .dataSize = 128, .dataBytes = 128}, 64, 1, 2},
        {"a partial last frame is dropped", {.dataSize = 4003, .dataBytes = 4003}, 1000, 2, 2},
        {"bytes after the data are ignored", {.dataSize = 40, .dataBytes = 44}, 10, 2, 2},
    };
    for (const auto& c : cases) {
        Bytes file = MakeWav(c.layout);
        auto sound = DecodeWav(file);
        ASSERT_TRUE(sound.has_value()) << c.name;
        EXPECT_EQ(sound->frames, c.frames) << c.name;
        EXPECT_EQ(sound->channels, c.channels) << c.name;
        EXPECT_EQ(sound->bytesPerSample, c.bytesPerSample) << c.name;
        EXPECT_EQ(sound->rate, static_cast<int>(c.layout.rate)) << c.name;
        // The sample bytes come through unchanged: 8-bit unsigned, 16-bit signed little-endian.
        size_t size = static_cast<size_t>(c.frames) * c.channels * c.bytesPerSample;
        ASSERT_EQ(sound->data.size(), size) << c.name;
        EXPECT_TRUE(std::equal(sound->data.begin(), sound->data.end(), file.end() - c.layout.dataBytes)) << c.name;
    }
}

TEST(WavReader, RefusesMalformedAndHostileFiles) {
    struct Case {
        const char* name;
        WavLayout layout;
    };
    const Case cases[] = {
        {"a chunk between WAVE and fmt", {.chunkBeforeFormat = true}},
        {"not plain PCM (float)", {.audioFormat = 3}},
        {"not plain PCM (extensible)", {.audioFormat = 0xFFFE}},
        {"data shorter than its size", {.dataSize = 4000, .dataBytes = 3999}},
        {"huge data size", {.dataSize = 0xFFFFFFFF, .dataBytes = 16}},
        {"huge format chunk", {.formatSize = 0xFFFFFFF0}},
        {"no data chunk", {.dataChunk = false}},
        {"zero channels", {.channels = 0}},
        {"zero bits", {.bits = 0}},
        {"4 bits give no whole byte", {.bits = 4}},
        {"zero rate", {.rate = 0}},
    };
    for (const auto& c : cases) EXPECT_FALSE(DecodeWav(MakeWav(c.layout)).has_value()) << c.name;

    Bytes notRiff = MakeWav({});
    notRiff[0] = 'X';
    EXPECT_FALSE(DecodeWav(notRiff).has_value()) << "not RIFF";
    Bytes notWave = MakeWav({});
    notWave[8] = 'X';
    EXPECT_FALSE(DecodeWav(notWave).has_value()) << "not WAVE";

    Bytes hugeList = MakeWav({.listBeforeData = true});
    for (int i = 0; i < 4; ++i) hugeList[40 + i] = 0xFF;  // the LIST chunk's size
    EXPECT_FALSE(DecodeWav(hugeList).has_value()) << "a chunk size beyond the file";
}

TEST(WavReader, EveryTruncationOfAFileIsRefused) {
    const Bytes file = MakeWav({.listBeforeData = true, .dataSize = 16, .dataBytes = 16});
    for (size_t length = 0; length < file.size(); ++length) {
        // A buffer of exactly the truncated length, so a read past it would leave the allocation.
        Bytes truncated(file.begin(), file.begin() + static_cast<long>(length));
        EXPECT_FALSE(DecodeWav(truncated).has_value()) << "cut at " << length;
    }
    EXPECT_TRUE(DecodeWav(file).has_value());
}

TEST(OggReader, DecodesAStreamLongerThanItsFirstBuffer) {
    // 70 packets give 69 × 128 = 8832 frames: the 4096-frame buffer has to grow twice.
    auto sound = DecodeOggVorbis(SilentVorbis(2, 22050, 70));
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->channels, 2);
    EXPECT_EQ(sound->rate, 22050);
    EXPECT_EQ(sound->bytesPerSample, 2);
    EXPECT_EQ(sound->frames, 69 * 128);
    EXPECT_EQ(sound->data.size(), static_cast<size_t>(69 * 128 * 2 * 2));
    EXPECT_TRUE(std::all_of(sound->data.begin(), sound->data.end(), [](uint8_t b) { return b == 0; }));
}

TEST(OggReader, RefusesStreamsItCannotDecode) {
    const Bytes good = SilentVorbis(1, 8000, 10);
    ASSERT_TRUE(DecodeOggVorbis(good).has_value());
    Bytes badSetup = good;
    badSetup[good.size() / 2] ^= 0xFF;
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"a WAV file", MakeWav({})},
        {"headers only, no audio", SilentVorbis(1, 8000, 0)},
        {"cut inside the headers", Bytes(good.begin(), good.begin() + 60)},
        {"zero channels", SilentVorbis(0, 8000, 10)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(DecodeOggVorbis(c.bytes).has_value()) << c.name;
    }
    // Damaged bytes must not crash; whatever comes back is well formed.
    for (size_t at = 0; at < good.size(); at += 3) {
        Bytes damaged = good;
        damaged[at] ^= 0x5A;
        auto sound = DecodeOggVorbis(damaged);
        if (sound) {
            EXPECT_EQ(sound->data.size(), static_cast<size_t>(sound->frames) * sound->channels * 2);
        }
    }
}

TEST(SoundFile, ChoosesTheReaderByTheExtensionInAnyCase) {
    TempFolder folder;
    const Bytes wav = MakeWav({});
    const Bytes ogg = SilentVorbis(1, 8000, 3);
    struct Case {
        const char* name;
        const Bytes* bytes;
        bool loads;
    };
    const Case cases[] = {
        {"a.wav", &wav, true},  {"B.WAV", &wav, true},  {"c.Wav", &wav, true},
        {"d.ogg", &ogg, true},  {"e.OGG", &ogg, true},  {"f.ogg", &wav, false},
        {"g.wav", &ogg, false}, {"h.mp3", &wav, false}, {"wav", &wav, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadSoundFile(folder.write(c.name, *c.bytes)).has_value(), c.loads) << c.name;
    }
    EXPECT_EQ(ReadSoundFile(folder.write("x.WAV", wav))->frames, 1000);
    EXPECT_FALSE(ReadSoundFile(u"/nonexistent/folder/a.wav").has_value());
}
