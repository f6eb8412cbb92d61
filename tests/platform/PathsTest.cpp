#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "tests/platform/FileTestSupport.h"

TEST(ResolveDataPath, PrefixesPathsThatAreNotSchemeDriveOrExplicit) {
    struct Case {
        String path;
        String resolved;
    };
    const Case cases[] = {
        {u"songs/a.dat", u"kelvaron://data/songs/a.dat"},
        {u"tilufont.png", u"kelvaron://data/tilufont.png"},
        {u"kelvaron://data/songs/a.dat", u"kelvaron://data/songs/a.dat"},
        {u"kelvaron://internal/s", u"kelvaron://internal/s"},
        {u"C:/Prog/x.png", u"C:/Prog/x.png"},  // a drive path with a forward slash
        {u"./x.png", u"./x.png"},
        {u"/tmp/x.png", u"/tmp/x.png"},
        {u"a/b:/c", u"kelvaron://data/a/b:/c"},  // its first "/" is not the one after the colon
        {u"../x.png", u"kelvaron://data/../x.png"},
        {u"", u"kelvaron://data/"},
    };
    for (const auto& c : cases) EXPECT_EQ(ResolveDataPath(c.path), c.resolved) << EncodeUtf8(c.path);
}

TEST(ApplicationDirectoryOf, CutsTheExecutableNameAfterTurningBackslashesIntoSlashes) {
    String deep = u"/opt";
    for (int i = 0; i < 40; ++i) deep += u"/folder" + String(1, static_cast<char16_t>(u'a' + i % 26));
    struct Case {
        String executable;
        std::optional<String> directory;
    };
    const Case cases[] = {
        {u"C:\\Prog\\tracker.exe", u"C:/Prog"},
        {u"C:\\a/b\\c.exe", u"C:/a/b"},
        {u"/opt/vonq/vonq-tracker", u"/opt/vonq"},
        {u"/vonq-tracker", u""},  // the root folder
        {u"/home/j\u00FCrgen/\U0001F3B5/vonq-tracker", u"/home/j\u00FCrgen/\U0001F3B5"},
        {deep + u"/vonq-tracker", deep},  // longer than 260 characters: kept whole
        {u"tracker.exe", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplicationDirectoryOf(c.executable), c.directory) << EncodeUtf8(c.executable);
}

class ToNativePathTest : public ::testing::Test {
protected:
    void TearDown() override { OverrideApplicationDirectory(String()); }
};

TEST_F(ToNativePathTest, MapsSchemeFoldersBesideTheExecutable) {
    OverrideApplicationDirectory(*ApplicationDirectoryOf(u"C:\\Prog\\tracker.exe"));
    struct Case {
        String path;
        String native;
    };
    const Case cases[] = {
        {u"kelvaron://data/songs/x.dat", u"C:/Prog/data/songs/x.dat"},
        {u"kelvaron://data/", u"C:/Prog/data/"},
        {u"kelvaron://internal/s", u"C:/Prog/internal/s"},
        {u"kelvaron://external/e.txt", u"C:/Prog/external/e.txt"},
        {u"kelvaron://temp/x.dat", u""},  // a folder the scheme does not have
        {u"kelvaron:data/x.dat", u""},
        {u"kelvaron://Data/x.dat", u""},
        {u"songs/x.dat", u"songs/x.dat"},  // plain paths are the working directory's business
        {u"/tmp/x.dat", u"/tmp/x.dat"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToNativePath(c.path), c.native) << EncodeUtf8(c.path);
}

TEST_F(ToNativePathTest, InternalFolderFollowsAnotherApplicationDirectory) {
    OverrideApplicationDirectory(u"/first");
    EXPECT_EQ(ToNativePath(u"kelvaron://internal/s"), u"/first/internal/s");
    OverrideApplicationDirectory(u"/second");
    EXPECT_EQ(ToNativePath(u"kelvaron://internal/s"), u"/second/internal/s");
}

TEST_F(ToNativePathTest, DataFolderIsBesideTheRunningExecutable) {
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
    String folder = DecodeFileName(executable.parent_path().native());
    EXPECT_EQ(ApplicationDirectory(), folder);
    EXPECT_EQ(ToNativePath(u"kelvaron://data/button1.png"), folder + u"/data/button1.png");
}

// Trees on disk as the build and an installation lay them out: the run folder with "data/" beside the program,
// and "<prefix>/bin" with "<prefix>/share/vonq-tracker". A data folder counts only with the cell font in it.
class FindDataFolderTest : public FileTest {
protected:
    void Put(const std::string& relative) {
        const std::filesystem::path file = root() / relative;
        std::filesystem::create_directories(file.parent_path());
        WriteBytes(file, "x");
    }
    std::filesystem::path root() const { return std::filesystem::canonical(folder()); }
    DataFolder FoundFrom(const std::string& executableFolder) const {
        return FindDataFolder(ProgramPath(root() / executableFolder));
    }
    String At(const std::string& relative) const { return ProgramPath(root() / relative); }
};

TEST_P(FindDataFolderTest, BesideTheProgramFirstThenTheInstalledShareFolder) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        DataPlace place;
        const char* folder;
    };
    const Case cases[] = {
        {"run folder", {"run/data/tilufont.png", "run/data/songs/vonq-demo.dat"}, DataPlace::BesideProgram, "run/data"},
        {"installed", {"share/vonq-tracker/tilufont.png"}, DataPlace::Installed, "share/vonq-tracker"},
        {"a run folder inside a prefix stays one",
         {"run/data/tilufont.png", "share/vonq-tracker/tilufont.png"},
         DataPlace::BesideProgram,
         "run/data"},
        {"a data folder without the font is not the program's",
         {"bin/data/songs/a.dat", "share/vonq-tracker/tilufont.png"},
         DataPlace::Installed,
         "share/vonq-tracker"},
        {"a share folder without the font is not either",
         {"share/vonq-tracker/songs/a.dat"},
         DataPlace::BesideProgram,
         "bin/data"},
        {"the font as a folder", {"share/vonq-tracker/tilufont.png/x"}, DataPlace::BesideProgram, "bin/data"},
        {"nothing", {}, DataPlace::BesideProgram, "bin/data"},
    };
    for (const Case& c : cases) {
        for (const std::string& file : c.files) Put(file);
        std::filesystem::create_directories(root() / "bin");
        const std::string executableFolder = std::string(c.folder).starts_with("run/") ? "run" : "bin";
        const DataFolder found = FoundFrom(executableFolder);
        EXPECT_EQ(found.place, c.place) << c.name;
        EXPECT_EQ(found.path, At(c.folder)) << c.name;
        for (const auto& entry : std::filesystem::directory_iterator(root())) std::filesystem::remove_all(entry);
    }
}

// The installed tree names no absolute folder: moved or renamed as a whole, it finds its data in its new place.
TEST_P(FindDataFolderTest, AnInstalledTreeMovedAsAWholeStillFindsItsData) {
    Put("usr/local/share/vonq-tracker/tilufont.png");
    std::filesystem::create_directories(root() / "usr/local/bin");
    EXPECT_EQ(FoundFrom("usr/local/bin").path, At("usr/local/share/vonq-tracker"));
    std::filesystem::create_directories(root() / "opt");
    std::filesystem::rename(root() / "usr/local", root() / "opt/vonq \xC3\xA9");
    const DataFolder moved = FoundFrom("opt/vonq \xC3\xA9/bin");
    EXPECT_EQ(moved.place, DataPlace::Installed);
    EXPECT_EQ(moved.path, At("opt/vonq \xC3\xA9/share/vonq-tracker"));
    EXPECT_EQ(FoundFrom("usr/local/bin").place, DataPlace::BesideProgram) << "the old place holds nothing now";
}

// A program reached through a linked folder is judged by the real tree (the kernel takes ".." from the folder
// linked to), and the share folder is named by its real path, without "..".
TEST_P(FindDataFolderTest, TheInstalledFolderIsNamedByItsRealPath) {
    Put("prefix/share/vonq-tracker/tilufont.png");
    std::filesystem::create_directories(root() / "prefix/bin");
    std::filesystem::create_directory_symlink(root() / "prefix/bin", root() / "linked-bin");
    for (const char* executableFolder : {"linked-bin", "prefix/bin/../bin"}) {
        const DataFolder found = FoundFrom(executableFolder);
        EXPECT_EQ(found.place, DataPlace::Installed) << executableFolder;
        EXPECT_EQ(found.path, At("prefix/share/vonq-tracker")) << executableFolder;
    }
}

INSTANTIATE_FILE_TEST(FindDataFolderTest);

// File names are bytes: valid UTF-8 becomes characters (four-byte sequences a surrogate pair); any other byte
// is kept as a marker character, so every name goes back to exactly the bytes it came from.
TEST(FileNames, DecodeUtf8AndKeepEveryOtherByte) {
    struct Case {
        std::string bytes;
        String name;
    };
    const Case cases[] = {
        {"songs/a.dat", u"songs/a.dat"},
        {"j\xC3\xBCrgen", u"j\u00FCrgen"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", u"\u65E5\u672C"},
        {"\xF0\x9F\x8E\xB5.dat", u"\U0001F3B5.dat"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"j\xFCrgen", u"j\xDCFCrgen"},                      // Latin-1
        {"\xE6\x97", u"\xDCE6\xDC97"},                      // cut off
        {"\xED\xA0\xBD", u"\xDCED\xDCA0\xDCBD"},            // an encoded surrogate half
        {"\xC0\xAF", u"\xDCC0\xDCAF"},                      // overlong
        {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},  // beyond U+10FFFF
        {"\x80x", u"\xDC80x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeFileName(c.bytes), c.name) << c.bytes;
        EXPECT_EQ(EncodeFileName(c.name), c.bytes) << c.bytes;
    }
}

class OpenNativeFileTest : public FileTest {};

TEST_P(OpenNativeFileTest, OpensFilesButNotFoldersOrUnknownSchemeFolders) {
    std::filesystem::create_directories(folder() / "data" / "songs");
    WriteBytes(folder() / "data" / "songs" / "a.dat", "VLX1");
    std::FILE* file = OpenNativeFile(u"kelvaron://data/songs/a.dat", "rb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(OpenNativeFile(u"kelvaron://data/songs", "rb"), nullptr);
    EXPECT_EQ(OpenNativeFile(ProgramPath(folder()), "rb"), nullptr);
    EXPECT_EQ(OpenNativeFile(u"kelvaron://temp/songs/a.dat", "rb"), nullptr);
    EXPECT_EQ(OpenNativeFile(u"kelvaron://data/missing.dat", "rb"), nullptr);
}

// The data folder may sit below folders with any characters in their names.
TEST_P(OpenNativeFileTest, ApplicationDirectoryWithNonAsciiNames) {
    std::filesystem::path odd = folder() / "J\xC3\xBCrgen \xF0\x9F\x8E\xB5" / "\xFF\xFE";
    std::filesystem::create_directories(odd / "data");
    WriteBytes(odd / "data" / "w.txt", "x");
    OverrideApplicationDirectory(*ApplicationDirectoryOf(ProgramPath(odd / "vonq-tracker")));
    std::FILE* file = OpenNativeFile(u"kelvaron://data/w.txt", "rb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
}

INSTANTIATE_FILE_TEST(OpenNativeFileTest);
