/*
 * Checks the helpers behind the file requesters: filter strings turned into NUL-separated lists
 * and named pattern entries, initial paths split into folder and file name, relative folders
 * resolved against the working directory, and colours packed with red in the low byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DialogText.h"

namespace {

std::string Narrow(const String& text) { return EncodeUtf8(text); }

// Renders the entries as "[name: pattern pattern]" so a whole filter can be compared as one
// string. No entries give an empty string.
std::string Describe(const std::vector<FileFilterEntry>& entries) {
    std::string out;
    for (const auto& entry : entries) {
        out += "[" + Narrow(entry.name) + ":";
        for (const auto& pattern : entry.patterns) out += " " + Narrow(pattern);
        out += "]";
    }
    return out;
}

}  // namespace

struct FilterCase {
    std::u16string filter;
    std::u16string list;  // NUL-separated
    const char* entries;
};

TEST(DialogFilter, BuildsNamedEntriesWithTheirPatterns) {
    using namespace std::string_literals;
    // A filter with no name before its colon is called Files. Each extension becomes "*.ext", and
    // extensions joined by commas share one entry.
    const FilterCase cases[] = {
        {u"SongData:dat", u"SongData\0*.dat\0"s, "[SongData: *.dat]"},
        {u"dat", u"Files\0*.dat\0"s, "[Files: *.dat]"},
        {u"", u"", ""},
        {u"Songs:dat,vlx;Text:txt", u"Songs\0*.dat;*.vlx\0Text\0*.txt\0"s, "[Songs: *.dat *.vlx][Text: *.txt]"},
        {u"dat;txt", u"Files\0*.dat\0txt\0"s, "[Files: *.dat]"},  // "txt" is left without a pattern
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FilterListText(c.filter), c.list) << Narrow(c.filter);
        EXPECT_EQ(Describe(FileFiltersOf(c.filter)), c.entries) << Narrow(c.filter);
    }
}

struct PathCase {
    std::u16string path;
    std::u16string folder;
    std::u16string fileName;
};

TEST(DialogPath, SplitsTheInitialFolderFromTheFileName) {
    // A trailing slash leaves no file name, a bare name leaves no folder, and a file at the root
    // keeps "/" as its folder.
    const PathCase cases[] = {
        {u"data/songs/", u"data/songs", u""},
        {u"tune.dat", u"", u"tune.dat"},
        {u"data/songs/tune.dat", u"data/songs", u"tune.dat"},
        {u"/home/me/x.dat", u"/home/me", u"x.dat"},
        {u"/x.dat", u"/", u"x.dat"},
        {u"", u"", u""},
    };
    for (const auto& c : cases) {
        DialogPath split = SplitDialogPath(c.path);
        EXPECT_EQ(split.folder, c.folder) << Narrow(c.path);
        EXPECT_EQ(split.fileName, c.fileName) << Narrow(c.path);
        EXPECT_FALSE(split.refused) << Narrow(c.path);
    }
}

TEST(DialogPath, RefusesAnInitialFileNameOver260Characters) {
    // 260 characters is the longest file name kept, and 261 is refused.
    EXPECT_FALSE(SplitDialogPath(u"data/" + String(260, u'a')).refused);
    EXPECT_TRUE(SplitDialogPath(u"data/" + String(261, u'a')).refused);
    EXPECT_FALSE(SplitDialogPath(String(300, u'a') + u"/x").refused);  // only the file name counts
}

TEST(DialogPath, RelativeFoldersLieInTheWorkingDirectory) {
    // A relative folder is joined to the working directory without doubling the root's slash. An
    // absolute or empty folder comes back unchanged.
    EXPECT_EQ(AbsoluteFolder(u"data/songs", u"/home/me"), u"/home/me/data/songs");
    EXPECT_EQ(AbsoluteFolder(u"data/songs", u"/"), u"/data/songs");
    EXPECT_EQ(AbsoluteFolder(u"/srv/songs", u"/home/me"), u"/srv/songs");
    EXPECT_EQ(AbsoluteFolder(u"", u"/home/me"), u"");
}

TEST(DialogColour, PacksRedIntoTheLowByte) {
    EXPECT_EQ(PackColour(1, 0, 0), 0x0000FF);
    EXPECT_EQ(PackColour(0, 1, 0), 0x00FF00);
    EXPECT_EQ(PackColour(0, 0, 1), 0xFF0000);
    EXPECT_EQ(PackColour(0.5, 0.25, 1.5), 0xFF4080);  // 127.5 rounds up, 63.75 to 64, above 1 is 1
}
