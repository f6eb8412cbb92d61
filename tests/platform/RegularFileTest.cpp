// Whole-file reads refuse what is not a regular file of bounded size, quickly, whichever reader asks.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "platform/SoundFileReader.h"
#include "platform/TextFile.h"
#include "tests/platform/ChildProcess.h"
#include "tests/platform/FileTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Well past any read of a small file; a reader that waits on a FIFO or reads /dev/zero never gets there.
constexpr std::chrono::seconds kNoHang{10};

// The things that stand where a reader expects a file, each named "<thing>.wav" so the wave reader looks
// at it too.
struct HostileCase {
    const char* thing;
    std::function<void(const fs::path& at)> make;
};

void MakeSocket(const fs::path& at) {
    int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    at.native().copy(address.sun_path, sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << at;
    ::close(listener);
}

void MakeSparse(const fs::path& at, off_t bytes) {
    int fd = ::open(at.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, bytes), 0);
    ::close(fd);
}

const HostileCase kHostileCases[] = {
    {"fifo without a writer", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
    {"link to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
    {"link to /dev/urandom", [](const fs::path& at) { fs::create_symlink("/dev/urandom", at); }},
    {"folder", [](const fs::path& at) { fs::create_directory(at); }},
    {"socket", MakeSocket},
    {"1 GiB sparse file", [](const fs::path& at) { MakeSparse(at, off_t{1} << 30); }},
    {"missing", [](const fs::path&) {}},
};

// Runs the read in a child with a deadline: a hanging read fails the case instead of the whole run.
void ExpectRefusedQuickly(const char* thing, const char* reader, const std::function<bool()>& refused) {
    auto start = std::chrono::steady_clock::now();
    ChildResult result = RunInChild([&] { ::_exit(refused() ? 0 : 1); }, std::string(), kNoHang);
    EXPECT_FALSE(result.timedOut) << reader << " hung on " << thing;
    EXPECT_TRUE(result.exited && result.exitStatus == 0) << reader << " read " << thing;
    EXPECT_LT(std::chrono::steady_clock::now() - start, kNoHang) << reader << ", " << thing;
}

}  // namespace

class RegularFileTest : public FileTest {
protected:
    String make(const HostileCase& c) {
        fs::path at = folder() / (std::to_string(made_++) + ".wav");
        c.make(at);
        return ProgramPath(at);
    }

private:
    int made_ = 0;
};

TEST_P(RegularFileTest, WhatIsNotABoundedRegularFileIsRefusedQuickly) {
    for (const auto& c : kHostileCases) {
        String path = make(c);
        ExpectRefusedQuickly(c.thing, "ReadRegularFile", [&] { return !ReadRegularFile(path, 1 << 20); });
        ExpectRefusedQuickly(c.thing, "song loader", [&] { return LoadTextFile(path).empty(); });
        ExpectRefusedQuickly(c.thing, "wave reader", [&] { return !ReadSoundFile(path); });
    }
}

TEST_P(RegularFileTest, ReadsRegularFilesUpToTheBoundAndThroughLinks) {
    WriteBytes(folder() / "ten", "0123456789");
    WriteBytes(folder() / "empty", "");
    fs::create_symlink(folder() / "ten", folder() / "link");
    EXPECT_EQ(ReadRegularFile(ProgramPath(folder() / "ten"), 10), "0123456789");
    EXPECT_EQ(ReadRegularFile(ProgramPath(folder() / "link"), 10), "0123456789");
    EXPECT_EQ(ReadRegularFile(ProgramPath(folder() / "ten"), 9), std::nullopt);
    EXPECT_EQ(ReadRegularFile(ProgramPath(folder() / "empty"), 0), "");
    EXPECT_EQ(ReadRegularFile(u"kelvaron://temp/ten", 10), std::nullopt);
}

// The song loader's bound: a file of exactly kMaxSongFileBytes is read, one byte more is refused unread.
TEST_P(RegularFileTest, SongLoaderReadsUpToItsBound) {
    WriteBytes(folder() / "at.dat", std::string(kMaxSongFileBytes, 'a'));
    WriteBytes(folder() / "above.dat", std::string(kMaxSongFileBytes + 1, 'a'));
    EXPECT_EQ(LoadTextFile(ProgramPath(folder() / "at.dat")), String(kMaxSongFileBytes, u'a'));
    EXPECT_EQ(LoadTextFile(ProgramPath(folder() / "above.dat")), u"");
}

// Opening never waits for the other end of a FIFO: for reading it is at its end at once, for writing
// without a reader it cannot be opened.
TEST_P(RegularFileTest, OpenNativeFileNeverWaitsOnAFifo) {
    fs::path fifo = folder() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    String path = ProgramPath(fifo);
    ExpectRefusedQuickly("fifo", "OpenNativeFile rb", [&] {
        std::FILE* file = OpenNativeFile(path, "rb");
        bool atEnd = file && std::fgetc(file) == EOF;
        if (file) std::fclose(file);
        return atEnd;
    });
    ExpectRefusedQuickly("fifo", "OpenNativeFile wb", [&] { return OpenNativeFile(path, "wb") == nullptr; });
}

INSTANTIATE_FILE_TEST(RegularFileTest);
