// The image decoder on PNG files made here: sizes within the bounds decode, larger ones are refused from
// their header, and what is not a regular file of bounded size is refused quickly.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "devices/glfw/ImageData.h"
#include "tests/platform/ChildProcess.h"
#include "tests/platform/FileTestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::seconds kNoHang{10};

void PutBig(std::string& bytes, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

uint32_t Crc32(std::string_view bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

void PutChunk(std::string& png, const char* type, const std::string& data) {
    PutBig(png, static_cast<uint32_t>(data.size()));
    std::string typed = std::string(type, 4) + data;
    png += typed;
    PutBig(png, Crc32(typed));
}

// Deflate data in one block of fixed Huffman codes, bits packed from the lowest; codes go most significant
// bit first.
class DeflateBits {
public:
    void Code(uint32_t code, int bitCount) {
        for (int i = bitCount - 1; i >= 0; --i) Bit((code >> i) & 1);
    }
    void Bit(uint32_t bit) {
        if (used_ == 0) bytes.push_back(0);
        bytes.back() = static_cast<char>(bytes.back() | (bit << used_));
        used_ = (used_ + 1) % 8;
    }
    std::string bytes;

private:
    int used_ = 0;
};

// `count` zero bytes, compressed: one literal 0, then copies of 258 bytes from 1 back (13 bits each), so a
// 16384 × 16384 image takes under 2 MB.
std::string DeflatedZeros(uint64_t count) {
    DeflateBits out;
    out.Bit(1);  // the last block
    out.Bit(1);  // type 01, fixed codes, written lowest bit first
    out.Bit(0);
    auto literalZero = [&] { out.Code(0x30, 8); };
    literalZero();
    uint64_t left = count - 1;
    for (; left >= 258; left -= 258) {
        out.Code(0xC5, 8);  // length code 285: 258 bytes
        out.Code(0, 5);     // distance code 0: 1 byte back
    }
    for (; left > 0; --left) literalZero();
    out.Code(0, 7);  // end of block
    return out.bytes;
}

enum class Pixels { None, Stored, Zeros };

// A grey 8-bit PNG of the given size. Rows are a filter byte 0 and the grey values: Stored keeps them
// uncompressed in zlib "stored" blocks, Zeros makes them all 0 and compresses them, None ends the file after
// the header, as a forged one may.
std::string MakePng(uint32_t width, uint32_t height, Pixels pixels) {
    std::string png = "\x89PNG\r\n\x1A\n";
    std::string header;
    PutBig(header, width);
    PutBig(header, height);
    header += std::string{8, 0, 0, 0, 0};  // 8 bits, grey, deflate, adaptive filters, no interlace
    PutChunk(png, "IHDR", header);
    const uint64_t rawBytes = uint64_t{height} * (uint64_t{width} + 1);
    std::string zlib = "\x78\x01";
    uint32_t a = 1, b = 0;  // Adler-32 of the raw rows
    if (pixels == Pixels::Stored) {
        std::string raw;
        for (uint32_t y = 0; y < height; ++y) {
            raw.push_back(0);
            for (uint32_t x = 0; x < width; ++x) raw.push_back(static_cast<char>((x + y) & 0xFF));
        }
        for (size_t at = 0; at < raw.size(); at += 65535) {
            const size_t length = std::min<size_t>(65535, raw.size() - at);
            zlib.push_back(at + length == raw.size() ? 1 : 0);  // last block flag, block type "stored"
            zlib.push_back(static_cast<char>(length & 0xFF));
            zlib.push_back(static_cast<char>(length >> 8));
            zlib.push_back(static_cast<char>(~length & 0xFF));
            zlib.push_back(static_cast<char>((~length >> 8) & 0xFF));
            zlib.append(raw, at, length);
        }
        for (char c : raw) {
            a = (a + static_cast<uint8_t>(c)) % 65521;
            b = (b + a) % 65521;
        }
    } else if (pixels == Pixels::Zeros) {
        zlib += DeflatedZeros(rawBytes);
        b = static_cast<uint32_t>(rawBytes % 65521);
    }
    if (pixels != Pixels::None) {
        PutBig(zlib, (b << 16) | a);
        PutChunk(png, "IDAT", zlib);
    }
    PutChunk(png, "IEND", "");
    return png;
}

}  // namespace

class ImageDataTest : public FileTest {
protected:
    String write(const std::string& name, const std::string& bytes) {
        WriteBytes(folder() / name, bytes);
        return ProgramPath(folder() / name);
    }
};

TEST_P(ImageDataTest, DecodesImagesWithinTheBoundsAndRefusesLargerOnesFromTheHeader) {
    struct Case {
        uint32_t width, height;
        Pixels pixels;
        bool loads;
    };
    const Case cases[] = {
        {1248, 14, Pixels::Stored, true},               // the size of the program's largest image
        {kMaxImageSide, 1, Pixels::Stored, true},       // the widest
        {1, kMaxImageSide, Pixels::Stored, true},       // the tallest
        {2048, 2048, Pixels::Stored, true},             // kMaxImagePixels exactly
        {kMaxImageSide + 1, 1, Pixels::Stored, false},  // one pixel too wide
        {2049, 2048, Pixels::Stored, false},            // too many pixels in all
        {2048, 2048, Pixels::Zeros, true},              // compressed pixels decode as well
        {16384, 16384, Pixels::Zeros, false},           // a complete image of 256 Mi pixels in under 2 MB
        {16384, 16384, Pixels::None, false},            // the same size claimed by a header alone
        {0x7FFFFFFF, 0x7FFFFFFF, Pixels::None, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        PixelImage image;
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(LoadImageData(write("image.png", MakePng(c.width, c.height, c.pixels)), image), c.loads);
        EXPECT_LT(std::chrono::steady_clock::now() - start, kNoHang);
        if (!c.loads) continue;
        EXPECT_EQ(image.width, static_cast<int>(c.width));
        EXPECT_EQ(image.height, static_cast<int>(c.height));
        EXPECT_EQ(image.depth, 1);
        EXPECT_EQ(image.pixels[1], c.pixels == Pixels::Stored ? 1 : 0);
    }
}

TEST_P(ImageDataTest, WhatIsNotABoundedRegularFileIsRefusedQuickly) {
    ASSERT_EQ(::mkfifo((folder() / "fifo.png").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", folder() / "zero.png");
    fs::create_directory(folder() / "folder.png");
    std::string padded = MakePng(4, 4, Pixels::Stored);
    padded.resize(kMaxImageFileBytes + 1);  // a good image, but the file is longer than any image needs
    WriteBytes(folder() / "long.png", padded);
    fs::resize_file(folder() / "long.png", kMaxImageFileBytes + 1);
    for (const char* name : {"fifo.png", "zero.png", "folder.png", "long.png", "missing.png"}) {
        String path = ProgramPath(folder() / name);
        ChildResult result = RunInChild(
            [&] {
                PixelImage image;
                ::_exit(LoadImageData(path, image) ? 1 : 0);
            },
            std::string(), kNoHang);
        EXPECT_FALSE(result.timedOut) << name;
        EXPECT_TRUE(result.exited && result.exitStatus == 0) << name;
    }
    WriteBytes(folder() / "long.png", MakePng(4, 4, Pixels::Stored));
    PixelImage image;
    EXPECT_TRUE(LoadImageData(ProgramPath(folder() / "long.png"), image));
}

INSTANTIATE_FILE_TEST(ImageDataTest);
