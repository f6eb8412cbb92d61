// WAV parsing over a byte buffer, Ogg Vorbis decoding through stb_vorbis, and the file dispatch.
#include "platform/SoundFileReader.h"

#include <cstring>
#include <memory>
#include <string>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "platform/RegularFile.h"

namespace {

// A little-endian cursor over a buffer; every read checks the bounds and fails instead of reading past.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t remaining() const { return bytes_.size() - at_; }
    // Compares only the four tag bytes, not the terminator, and moves the cursor only on a match,
    // so a failed tag leaves it where it was and the caller can read the same bytes as something
    // else.
    bool tag(const char (&expected)[5]) {
        if (remaining() < 4 || std::memcmp(bytes_.data() + at_, expected, 4) != 0) return false;
        at_ += 4;
        return true;
    }
    // Builds the value from the lowest byte up; for example, the bytes 44 AC 00 00 read with a
    // count of 4 give 0xAC44, which is 44100. On a short buffer the cursor does not move.
    bool read(uint32_t& value, int byteCount) {
        if (remaining() < static_cast<size_t>(byteCount)) return false;
        value = 0;
        for (int i = 0; i < byteCount; ++i) value |= static_cast<uint32_t>(bytes_[at_ + i]) << (8 * i);
        at_ += byteCount;
        return true;
    }
    // The count is 64-bit so that a 32-bit chunk or string length is compared with what remains
    // without being cut short.
    bool skip(uint64_t count) {
        if (remaining() < count) return false;
        at_ += count;
        return true;
    }
    // Checks no bounds itself; the caller must first make sure that `count` is at most
    // remaining().
    std::span<const uint8_t> take(size_t count) {
        auto part = bytes_.subspan(at_, count);
        at_ += count;
        return part;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

// Lets the decoder be held by unique_ptr, so every early return in DecodeOggVorbis closes it.
struct VorbisCloser {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

// The first `count` packets of an Ogg stream, joined from their segments; fewer when the pages end or are
// malformed.
std::vector<std::vector<uint8_t>> FirstOggPackets(std::span<const uint8_t> bytes, size_t count) {
    std::vector<std::vector<uint8_t>> packets;
    std::vector<uint8_t> packet;
    size_t at = 0;
    // An Ogg page header is 27 bytes with the segment count at offset 26, and that many one-byte
    // lacing values follow before the page body.
    while (packets.size() < count && bytes.size() - at >= 27 && std::memcmp(bytes.data() + at, "OggS", 4) == 0) {
        size_t segmentCount = bytes[at + 26];
        size_t body = at + 27 + segmentCount;
        if (body > bytes.size()) break;
        for (size_t i = 0; i < segmentCount && packets.size() < count; ++i) {
            size_t length = bytes[at + 27 + i];
            // A segment that runs past the buffer ends the scan; the packet being joined is
            // dropped and only the finished ones are returned.
            if (body + length > bytes.size()) return packets;
            packet.insert(packet.end(), bytes.begin() + static_cast<long>(body),
                          bytes.begin() + static_cast<long>(body + length));
            body += length;
            if (length < 255) {  // a segment shorter than 255 bytes ends its packet
                packets.push_back(std::move(packet));
                packet.clear();
            }
        }
        // The next page starts right after this page's body. A packet whose last segment was 255
        // bytes long stays in `packet` and continues on the next page.
        at = body;
    }
    return packets;
}

// The decoder trusts the length fields of the comment header and writes past its allocation for a length
// of 0xFFFFFFFF, so the header is checked first: every length must fit inside the packet.
bool CommentHeaderFits(std::span<const uint8_t> bytes) {
    auto packets = FirstOggPackets(bytes, 2);
    if (packets.size() < 2) return false;
    ByteReader comment(packets[1]);
    uint32_t length, count;
    // The comment packet starts with 7 bytes (the packet type and the "vorbis" signature), then a
    // vendor length and string, then a count of comments. A length of 0xFFFFFFFF fails skip()
    // instead of wrapping.
    if (!comment.skip(7) || !comment.read(length, 4) || !comment.skip(length) || !comment.read(count, 4)) {
        return false;
    }
    // Each comment uses at least 4 bytes, so even a huge count fails at the packet's end within a
    // few reads.
    for (uint32_t i = 0; i < count; ++i) {
        if (!comment.read(length, 4) || !comment.skip(length)) return false;
    }
    return true;
}

// Only ASCII capitals are folded, so the suffix must be given in lower case.
bool EndsWithIgnoringCase(const String& text, std::u16string_view suffix) {
    if (text.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char16_t c = text[text.size() - suffix.size() + i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<DecodedSound> DecodeWav(std::span<const uint8_t> bytes) {
    ByteReader in(bytes);
    uint32_t riffSize, formatSize, audioFormat, channels, rate, bits;
    // The chunks must come in this order, with "fmt " directly after "WAVE". The RIFF size is read
    // but not used.
    if (!in.tag("RIFF") || !in.read(riffSize, 4) || !in.tag("WAVE") || !in.tag("fmt ")) return std::nullopt;
    // Format 1 is uncompressed PCM; any other format is refused.
    if (!in.read(formatSize, 4) || !in.read(audioFormat, 2) || audioFormat != 1) return std::nullopt;
    // Skips the byte rate (4 bytes) and the block align (2 bytes) without checking them.
    if (!in.read(channels, 2) || !in.read(rate, 4) || !in.skip(4 + 2) || !in.read(bits, 2)) return std::nullopt;
    if (formatSize > 16 && !in.skip(formatSize - 16)) return std::nullopt;

    DecodedSound sound;
    sound.channels = static_cast<int>(channels);
    // Bits below 8 give 0 bytes per sample, and the sound is then refused.
    sound.bytesPerSample = static_cast<int>(bits / 8);
    sound.rate = static_cast<int>(rate);
    // The rate must fit a positive int, since it is stored as one.
    if (sound.channels == 0 || sound.bytesPerSample == 0 || rate == 0 || rate > 0x7FFFFFFF) return std::nullopt;

    for (;;) {
        uint32_t size;
        // When the tag is not "data", it did not move the cursor, so the next line skips that
        // chunk's 4-byte id.
        bool isData = in.tag("data");
        if (!isData && !in.skip(4)) return std::nullopt;
        if (!in.read(size, 4)) return std::nullopt;
        if (!isData) {
            // Other chunks are skipped by their size, with no padding byte after odd sizes.
            if (!in.skip(size)) return std::nullopt;
            continue;
        }
        if (size > in.remaining()) return std::nullopt;  // truncated data
        size_t frameBytes = static_cast<size_t>(sound.channels) * static_cast<size_t>(sound.bytesPerSample);
        // A partial frame at the end is dropped: with stereo 16-bit (4-byte frames), a size of 10
        // gives 2 frames and 8 bytes.
        sound.frames = static_cast<int>(size / frameBytes);
        auto data = in.take(static_cast<size_t>(sound.frames) * frameBytes);
        sound.data.assign(data.begin(), data.end());
        return sound;
    }
}

std::optional<DecodedSound> DecodeOggVorbis(std::span<const uint8_t> bytes) {
    // The decoder takes the length as an int, and the cap keeps it far below that limit.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(kMaxSoundFileBytes)) return std::nullopt;
    if (!CommentHeaderFits(bytes)) return std::nullopt;
    int error = 0;
    std::unique_ptr<stb_vorbis, VorbisCloser> vorbis(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr));
    if (!vorbis) return std::nullopt;
    stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    const int channels = info.channels;
    if (channels <= 0 || info.sample_rate == 0 || info.sample_rate > 0x7FFFFFFF) return std::nullopt;

    // One decoded packet holds at most 4096 frames, so the buffer always keeps that much room.
    constexpr int kRoomFrames = 4096;
    int capacity = kRoomFrames;
    int frames = 0;
    std::vector<int16_t> samples(static_cast<size_t>(capacity) * channels);
    for (;;) {
        // The buffer doubles whenever less than one packet's room is left. For example, after 1024
        // of 4096 frames it grows to 8192. Growth past kMaxDecodedFrames is refused.
        if (capacity - frames < kRoomFrames) {
            if (capacity >= kMaxDecodedFrames) return std::nullopt;
            capacity *= 2;
            samples.resize(static_cast<size_t>(capacity) * channels);
        }
        // The room is given in shorts (frames × channels), and the call returns the frames it
        // decoded, with 0 at the stream's end.
        int got = stb_vorbis_get_frame_short_interleaved(vorbis.get(), channels,
                                                         samples.data() + static_cast<size_t>(frames) * channels,
                                                         (capacity - frames) * channels);
        if (got <= 0) break;
        frames += got;
    }
    if (frames == 0) return std::nullopt;

    DecodedSound sound;
    sound.frames = frames;
    sound.channels = channels;
    sound.bytesPerSample = 2;
    sound.rate = static_cast<int>(info.sample_rate);
    sound.data.resize(static_cast<size_t>(frames) * channels * 2);
    for (size_t i = 0; i < static_cast<size_t>(frames) * channels; ++i) {
        // Going through uint16_t keeps the two's-complement bits, so -2 is written as the bytes FE
        // FF.
        auto value = static_cast<uint16_t>(samples[i]);
        sound.data[2 * i] = static_cast<uint8_t>(value & 0xFF);
        sound.data[2 * i + 1] = static_cast<uint8_t>(value >> 8);
    }
    return sound;
}

std::optional<DecodedSound> ReadSoundFile(const String& path) {
    // The extension alone picks the decoder; the file's contents are not inspected for this.
    bool wav = EndsWithIgnoringCase(path, u".wav");
    bool ogg = EndsWithIgnoringCase(path, u".ogg");
    if (!wav && !ogg) return std::nullopt;
    std::optional<std::string> bytes = ReadRegularFile(path, static_cast<size_t>(kMaxSoundFileBytes));
    if (!bytes) return std::nullopt;
    // The view borrows `bytes`, which outlives both decoders, and each decoder copies what it
    // keeps.
    std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    return wav ? DecodeWav(data) : DecodeOggVorbis(data);
}
