/*
 * Tests the file streams returned by OpenFileStream against real files in the fixture's temporary
 * folder, once under each locale the fixture is instantiated with. Each test opens a stream with a
 * mode string and drives Read, Write, Seek, WriteText, FlushToDisk and Close on it. It then reads
 * the file's bytes back with ReadBytes, apart from the stream, so the expectations describe what
 * reached the file rather than only what the stream reports. Behaviour that ends the program is
 * run in a child process through RunInChild, which reports the child's exit status and output.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FileStream.h"
#include "platform/TextFile.h"
#include "tests/platform/ChildProcess.h"
#include "tests/platform/FileTestSupport.h"

class FileStreamTest : public FileTest {
protected:
    // Gives the program's form of a path in the temporary folder by decoding its file-system
    // bytes, which is what OpenFileStream expects.
    String pathOf(const std::string& name) const { return ProgramPath(folder() / name); }
};

TEST_P(FileStreamTest, ModesOpenCreateTruncateAndPlaceTheStart) {
    // One row per mode, on an existing or a missing file; position and length are what the stream
    // reports right after opening.
    struct Case {
        const char* mode;
        bool existing;  // the file holds "0123456789" before
        bool opens;
        int position;
        int length;
        const char* contentAfter;  // null: the file does not exist
    };
    // Refused opens must leave an existing file as it was and must not create a missing one. Modes
    // are matched exactly, so "R", "rb", "wu" and "" are all refused.
    const Case cases[] = {
        {"r", true, true, 0, 10, "0123456789"},
        {"r", false, false, 0, 0, nullptr},
        {"w", true, true, 0, 0, ""},
        {"w", false, true, 0, 0, ""},
        {"u", true, true, 0, 10, "0123456789"},
        {"u", false, true, 0, 0, ""},
        {"a", true, true, 10, 10, "0123456789"},
        {"a", false, true, 0, 0, ""},
        {"x", true, false, 0, 0, "0123456789"},
        {"x", false, false, 0, 0, nullptr},
        {"", false, false, 0, 0, nullptr},
        {"R", false, false, 0, 0, nullptr},
        {"rb", false, false, 0, 0, nullptr},
        {"wu", false, false, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode \"" << c.mode << "\", existing " << c.existing);
        std::filesystem::path file = folder() / "f.dat";
        // Every row reuses the same file name, so whatever the previous row left behind is removed
        // first.
        std::filesystem::remove(file);
        if (c.existing) WriteBytes(file, "0123456789");
        auto stream = OpenFileStream(ProgramPath(file), c.mode);
        ASSERT_EQ(stream != nullptr, c.opens);
        if (stream) {
            EXPECT_EQ(stream->Position(), c.position);
            EXPECT_EQ(stream->Length(), c.length);
            // EndOfStream is 1 exactly when the position has reached the length: "a" on the
            // existing file gives 10 == 10, so 1, while "r" gives 0 against 10, so 0.
            EXPECT_EQ(stream->EndOfStream(), c.position == c.length ? 1 : 0);
            stream->Close();
        }
        // Checked after Close in every row, including those where the open failed.
        ASSERT_EQ(std::filesystem::exists(file), c.contentAfter != nullptr);
        if (c.contentAfter) {
            EXPECT_EQ(ReadBytes(file), c.contentAfter);
        }
    }
}

TEST_P(FileStreamTest, ReadWriteAndSeekMoveThePosition) {
    WriteBytes(folder() / "f.dat", "0123456789");
    auto stream = OpenFileStream(pathOf("f.dat"), "u");
    ASSERT_NE(stream, nullptr);
    // Seven dashes plus the literal's terminating null, so std::string(buffer) stops at index 7.
    char buffer[8] = "-------";
    // Read's second argument is the offset into the buffer, so the four bytes land at indices 2 to
    // 5.
    EXPECT_EQ(stream->Read(buffer, 2, 4), 4);
    EXPECT_EQ(std::string(buffer), "--0123-");
    EXPECT_EQ(stream->Position(), 4);
    // Writes over bytes 4 and 5 of the file rather than inserting them.
    EXPECT_EQ(stream->Write("AB", 0, 2), 2);  // right after a read
    EXPECT_EQ(stream->Position(), 6);
    EXPECT_EQ(stream->Read(buffer, 0, 1), 1);  // right after a write
    EXPECT_EQ(buffer[0], '6');
    EXPECT_EQ(stream->Seek(9), 9);
    EXPECT_EQ(stream->EndOfStream(), 0);
    // Writes "yz" (offset 1, count 2) at position 9, overwriting '9' and adding one byte, so the
    // length grows from 10 to 11.
    EXPECT_EQ(stream->Write("xyz", 1, 2), 2);  // past the old end
    EXPECT_EQ(stream->Length(), 11);
    EXPECT_EQ(stream->EndOfStream(), 1);
    EXPECT_EQ(stream->Read(buffer, 0, 4), 0);
    EXPECT_EQ(stream->Seek(8), 8);
    EXPECT_EQ(stream->Read(buffer, 0, 8), 3);  // only what is there
    EXPECT_EQ(std::string(buffer, 3), "8yz");
    EXPECT_EQ(stream->Position(), 11);
    // Seek returns the position after the call, so a refused seek returns 11, the unchanged
    // position.
    EXPECT_EQ(stream->Seek(-1), 11);  // a position before the start is refused
    EXPECT_TRUE(stream->Close());
    EXPECT_EQ(ReadBytes(folder() / "f.dat"), "0123AB678yz");
}

// After Close, every call reports nothing done: 0 for Read, Write, Position and Length, -1 for
// EndOfStream, and false for FlushToDisk.
TEST_P(FileStreamTest, ClosedStreamActsOnNoFile) {
    auto stream = OpenFileStream(pathOf("f.dat"), "w");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Write("abc", 0, 3), 3);
    EXPECT_TRUE(stream->Close());
    char buffer[4];
    EXPECT_EQ(stream->Read(buffer, 0, 4), 0);
    EXPECT_EQ(stream->Write("d", 0, 1), 0);
    EXPECT_EQ(stream->Position(), 0);
    EXPECT_EQ(stream->Length(), 0);
    EXPECT_EQ(stream->EndOfStream(), -1);
    EXPECT_FALSE(stream->FlushToDisk());
    // WriteText reports a refused store by throwing, while the plain Write on the line before only
    // returns 0.
    EXPECT_THROW(WriteText(*stream, u"d"), StreamWriteError);
    WriteText(*stream, u"");  // nothing to store, nothing refused
    EXPECT_EQ(ReadBytes(folder() / "f.dat"), "abc");
}

TEST_P(FileStreamTest, WriteTextEncodings) {
    struct Case {
        std::u16string text;
        const char* encoding;
        std::string bytes;
    };
    // Every row writes to a freshly truncated file, so the position after WriteText equals the
    // number of expected bytes.
    const Case cases[] = {
        {u"\u00E9", "utf8", Hex("C3 A9")},
        {u"\u00E9", "ascii", Hex("E9")},
        {u"VLX1", "utf8", "VLX1"},
        {u"A\u007F\u0080\u07FF\u0800\uFFFF", "utf8", Hex("41 7F C2 80 DF BF E0 A0 80 EF BF BF")},
        {u"\U0001F3B5", "utf8", Hex("ED A0 BC ED BE B5")},  // each half of the pair on its own
        {u"\u20AC\U0001F3B5", "ascii", Hex("AC 3C B5")},    // the low 8 bits of each code unit
        {u"", "utf8", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.encoding << " " << c.bytes.size() << " bytes");
        auto stream = OpenFileStream(pathOf("t.dat"), "w");
        ASSERT_NE(stream, nullptr);
        WriteText(*stream, c.text, c.encoding);
        EXPECT_EQ(stream->Position(), static_cast<int>(c.bytes.size()));
        EXPECT_TRUE(stream->Close());
        EXPECT_EQ(ReadBytes(folder() / "t.dat"), c.bytes);
    }
}

TEST_P(FileStreamTest, WrittenTextLoadsBack) {
    String text = u"VLX1 Lied \u00E9\u20AC \U0001F3B5 end";
    auto stream = OpenFileStream(pathOf("s.dat"), "w");
    ASSERT_NE(stream, nullptr);
    WriteText(*stream, text);
    stream->Close();
    // The text includes a character outside the Basic Multilingual Plane, so LoadTextFile has to
    // turn the bytes WriteText stores for a surrogate pair back into the same pair.
    EXPECT_EQ(LoadTextFile(pathOf("s.dat")), text);
}

TEST_P(FileStreamTest, AppendModeWritesAfterTheEnd) {
    WriteBytes(folder() / "f.dat", "0123456789");
    auto stream = OpenFileStream(pathOf("f.dat"), "a");
    ASSERT_NE(stream, nullptr);
    WriteText(*stream, u"ab");
    // In "a" mode the stream starts at 10, so the two bytes move position and length to 12.
    EXPECT_EQ(stream->Position(), 12);
    EXPECT_EQ(stream->Length(), 12);
    stream->Close();
    EXPECT_EQ(ReadBytes(folder() / "f.dat"), "0123456789ab");
}

// What writeText has written is in the file when it returns, and flushToDisk makes it durable.
TEST_P(FileStreamTest, WrittenTextIsInTheFileBeforeClosing) {
    auto stream = OpenFileStream(pathOf("f.dat"), "w");
    ASSERT_NE(stream, nullptr);
    WriteText(*stream, u"abc");
    // The file is read while the stream is still open, so this passes only if WriteText has
    // already handed its bytes to the file.
    EXPECT_EQ(ReadBytes(folder() / "f.dat"), "abc");
    EXPECT_EQ(stream->Write("def", 0, 3), 3);
    EXPECT_TRUE(stream->FlushToDisk());
    EXPECT_EQ(ReadBytes(folder() / "f.dat"), "abcdef");
}

// A full device refuses the bytes: short texts fail when flushed, long ones while being written.
TEST_P(FileStreamTest, FullDeviceThrowsWriteError) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // Both lengths must raise StreamWriteError, the short one when WriteText flushes and the long
    // one while it writes.
    for (size_t length : {size_t{3}, size_t{100000}}) {
        SCOPED_TRACE(length);
        auto stream = OpenFileStream(u"/dev/full", "w");
        ASSERT_NE(stream, nullptr);
        try {
            WriteText(*stream, String(length, u'x'));
            ADD_FAILURE() << "no StreamWriteError";
        } catch (const StreamWriteError& error) {
            // The error carries the stream that refused the bytes.
            EXPECT_EQ(error.stream, stream.get());
        }
    }
    // Plain writes are buffered: the refusal shows when the bytes are handed on.
    auto flushed = OpenFileStream(u"/dev/full", "w");
    ASSERT_NE(flushed, nullptr);
    EXPECT_EQ(flushed->Write("x", 0, 1), 1);
    EXPECT_FALSE(flushed->FlushToDisk());
    auto closed = OpenFileStream(u"/dev/full", "w");
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->Write("x", 0, 1), 1);
    EXPECT_FALSE(closed->Close());
}

TEST_P(FileStreamTest, UnknownEncodingIsARuntimeError) {
    for (const char* encoding : {"latin1", "UTF-8", ""}) {
        SCOPED_TRACE(encoding);
        std::filesystem::path file = folder() / "e.dat";
        // The invalid encoding ends the process, so it runs in a child; its exit status and
        // printed message are checked here.
        ChildResult result = RunInChild([&] {
            auto stream = OpenFileStream(ProgramPath(file), "w");
            WriteText(*stream, u"abc", encoding);
        });
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.exitStatus, 255);
        // Encoding names match exactly: "UTF-8" is refused, as are "latin1" and "".
        EXPECT_EQ(result.out, "Kelvaron Runtime Error : Invalid string encoding:" + std::string(encoding) + "\n\n");
        // The "w" open has already created the file, but none of "abc" is written into it.
        EXPECT_EQ(ReadBytes(file), "");
    }
}

TEST_P(FileStreamTest, PlacesThatCannotHoldAFileGiveNone) {
    std::filesystem::create_directories(folder() / "data" / "songs");
    // A path under a missing folder, an existing folder, the temporary folder itself, and two
    // scheme paths that do not name a usable place.
    const String paths[] = {
        pathOf("nofolder/x.dat"),
        pathOf("data/songs"),  // a folder
        ProgramPath(folder()),        u"kelvaron://temp/x.dat",
        u"kelvaron://internal/x.dat",  // the internal folder is never created
    };
    for (const auto& path : paths) {
        for (const char* mode : {"r", "w", "u", "a"}) {
            EXPECT_EQ(OpenFileStream(path, mode), nullptr) << EncodeUtf8(path) << " " << mode;
        }
    }
    // A failed "w" or "a" open must not create the missing parent folder.
    EXPECT_FALSE(std::filesystem::exists(folder() / "nofolder"));
}

TEST_P(FileStreamTest, DataSchemeAndNonAsciiNames) {
    std::filesystem::create_directories(folder() / "data" / "songs");
    auto stream = OpenFileStream(u"kelvaron://data/songs/Lied \u00E9 \u65E5\u672C \U0001F3B5", "w");
    ASSERT_NE(stream, nullptr);
    WriteText(*stream, u"VLX1");
    stream->Close();
    // The name is stored on disk as UTF-8 bytes under both locales, including the "C" locale.
    EXPECT_EQ(ReadBytes(folder() / "data" / "songs" / "Lied \xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB5"),
              "VLX1");
}

// Runs every test once under "C" and once under "C.UTF-8".
INSTANTIATE_FILE_TEST(FileStreamTest);
