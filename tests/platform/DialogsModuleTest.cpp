// Where the dialogs' module is looked for: beside the program in a run folder, in lib/vonq-tracker beside the
// bin folder of an installed program, the run folder's first when both are there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "devices/Devices.h"

namespace fs = std::filesystem;

namespace {

// The first candidate that names an existing file: the one the loader opens.
std::string FirstExisting(const std::vector<std::string>& candidates) {
    for (const std::string& candidate : candidates) {
        if (fs::exists(candidate)) return candidate;
    }
    return "";
}

struct LayoutCase {
    const char* name;
    std::vector<const char*> modules;  // module files made in the tree, relative to its root
    const char* loaded;                // the one the program opens
};

TEST(DialogsModuleCandidates, TheProgramFindsItsModuleInTheRunFolderOrTheInstalledTree) {
    const LayoutCase cases[] = {
        {"run folder", {"usr/bin/vonq-tracker-dialogs.so"}, "usr/bin/vonq-tracker-dialogs.so"},
        {"installed", {"usr/lib/vonq-tracker/vonq-tracker-dialogs.so"}, "usr/lib/vonq-tracker/vonq-tracker-dialogs.so"},
        {"both",
         {"usr/lib/vonq-tracker/vonq-tracker-dialogs.so", "usr/bin/vonq-tracker-dialogs.so"},
         "usr/bin/vonq-tracker-dialogs.so"},
    };
    for (const LayoutCase& c : cases) {
        char pattern[] = "/tmp/vonq-module.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const fs::path root = pattern;
        for (const char* module : c.modules) {
            fs::create_directories((root / module).parent_path());
            std::ofstream(root / module) << "module";
        }
        EXPECT_EQ(FirstExisting(DialogsModuleCandidates(root / "usr/bin/vonq-tracker")), (root / c.loaded).string())
            << c.name;
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
}

TEST(DialogsModuleCandidates, TheBuildsModuleComesLast) {
    const std::vector<std::string> candidates = DialogsModuleCandidates("/nowhere/bin/vonq-tracker");
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0], "/nowhere/bin/vonq-tracker-dialogs.so");
    EXPECT_EQ(candidates[1], "/nowhere/lib/vonq-tracker/vonq-tracker-dialogs.so");
    EXPECT_TRUE(fs::exists(candidates[2])) << candidates[2] << ": the build's module";
}

}  // namespace
