// The key table against the sources and the README: every key code the application reads is listed, the
// README's key list is the table's, and the key list's lines fit the grid in the program's font.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/KeyTable.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Utf8(std::u16string_view text) {
    std::string out;
    for (char16_t ch : text) out += ch < 128 ? static_cast<char>(ch) : '?';
    return out;
}

// The program's key codes by the names the sources use for them.
const std::map<std::string, int> kKeyCodeNames = {
    {"kLeftButton", KeyCode::kLeftButton},
    {"kRightButton", KeyCode::kRightButton},
    {"kMiddleButton", KeyCode::kMiddleButton},
    {"kBackspace", KeyCode::kBackspace},
    {"kTab", KeyCode::kTab},
    {"kEnter", KeyCode::kEnter},
    {"kShift", KeyCode::kShift},
    {"kControl", KeyCode::kControl},
    {"kAlt", KeyCode::kAlt},
    {"kEscape", KeyCode::kEscape},
    {"kSpace", KeyCode::kSpace},
    {"kPageUp", KeyCode::kPageUp},
    {"kPageDown", KeyCode::kPageDown},
    {"kEnd", KeyCode::kEnd},
    {"kHome", KeyCode::kHome},
    {"kLeft", KeyCode::kLeft},
    {"kUp", KeyCode::kUp},
    {"kRight", KeyCode::kRight},
    {"kDown", KeyCode::kDown},
    {"kInsert", KeyCode::kInsert},
    {"kDelete", KeyCode::kDelete},
    {"kC", KeyCode::kC},
    {"kN", KeyCode::kN},
    {"kV", KeyCode::kV},
    {"kX", KeyCode::kX},
    {"kY", KeyCode::kY},
    {"kZ", KeyCode::kZ},
    {"kF1", KeyCode::kF1},
    {"kLeftButtonMirror", KeyCode::kLeftButtonMirror},
    {"kQuitCode", KeyCode::kQuitCode},
    {"kCloseKey", KeyCode::kCloseKey},
};

// Codes that are no key of the user's: the window's close request.
const std::set<int> kNotUserKeys = {KeyCode::kCloseKey, KeyCode::kQuitCode};

std::set<int> TableCodes() {
    std::set<int> codes;
    for (const KeyEntry& entry : kKeyTable) {
        for (int code : entry.codes) {
            if (code != 0) codes.insert(code);
        }
    }
    return codes;
}

// The README table rows the key table stands for: a bold row per group, then one row per entry.
std::vector<std::string> ReadmeRowsOfTable() {
    std::vector<std::string> rows;
    bool first = true;
    KeyGroup group{};
    for (const KeyEntry& entry : kKeyTable) {
        if (first || entry.group != group) {
            rows.push_back("| **" + Utf8(KeyGroupTitle(entry.group)) + "** | |");
            group = entry.group;
            first = false;
        }
        rows.push_back("| `" + Utf8(entry.keys) + "` | " + Utf8(entry.does) + " |");
    }
    return rows;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

// Every KeyCode name the application's sources read (key hits, held keys, taken-back hits) stands in some
// entry of the table, so a new key cannot be added without listing it.
TEST(KeyTable, ListsEveryKeyTheApplicationReads) {
    const std::regex keyName(R"(KeyCode::(k[A-Za-z0-9]+|F\(([^)]*)\)))");
    const std::set<int> listed = TableCodes();
    int found = 0;
    for (const auto& file : fs::recursive_directory_iterator(fs::path(TRACKER_SOURCE_DIR) / "app")) {
        const std::string name = file.path().filename().string();
        if (!file.is_regular_file() || name.rfind("KeyTable", 0) == 0) continue;
        const std::string text = ReadText(file.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), keyName); it != std::sregex_iterator(); ++it) {
            const std::smatch& match = *it;
            int code = 0;
            if (match[2].matched) {
                const std::string argument = match[2].str();
                ASSERT_TRUE(std::regex_match(argument, std::regex("[0-9]+")))
                    << file.path() << ": write F(n) with a number so the key can be checked: F(" << argument << ")";
                code = KeyCode::F(std::stoi(argument));
            } else {
                const auto known = kKeyCodeNames.find(match[1].str());
                ASSERT_NE(known, kKeyCodeNames.end()) << file.path() << ": unknown key name " << match[1].str();
                code = known->second;
            }
            ++found;
            if (kNotUserKeys.count(code) == 0) {
                EXPECT_EQ(listed.count(code), 1u) << file.path() << ": " << match.str() << " is missing from kKeyTable";
            }
        }
    }
    EXPECT_GT(found, 0) << "no key found under " << TRACKER_SOURCE_DIR << "/app";
}

// The key argument of every key read in the application's sources: the text between the call's parentheses
// at `argument` (0 the first), for the functions that take an input state first and for InputState's own.
std::vector<std::string> KeyArguments(const std::string& text) {
    std::vector<std::string> keys;
    const std::regex call(R"((\bKeyHit|\bHitWith|\.KeyIsDown|\.KeyHitCount|\.KeyHitModifiers|\.ClearHits)\()");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
        const size_t wanted = (*it)[1].str()[0] == '.' ? 0 : 1;
        std::vector<std::string> arguments(1);
        int depth = 0;
        for (size_t i = static_cast<size_t>(it->position() + it->length()); i < text.size(); ++i) {
            const char c = text[i];
            if (depth == 0 && c == ')') break;
            if (c == '(' || c == '[') ++depth;
            if (c == ')' || c == ']') --depth;
            if (depth == 0 && c == ',') {
                arguments.emplace_back();
            } else if (!(arguments.back().empty() && c == ' ')) {
                arguments.back() += c;
            }
        }
        if (wanted < arguments.size()) keys.push_back(arguments[wanted]);
    }
    return keys;
}

// A key read through anything but a KeyCode name (a bare number, a character) would escape the check above:
// every key argument names a KeyCode, or is one of the few variables that hold one.
TEST(KeyTable, EveryKeyReadNamesAKeyCode) {
    const std::set<std::string> holdersOfKeyCodes = {
        "code",                       // parameters of the helpers that read a key
        "int code",                   // their declarations
        "key",                        // the cursor moves' table in PatternEditing.cpp
        "kChannelKeys[channel - 1]",  // F5..F8 in TrackerApp.cpp
    };
    int reads = 0;
    for (const auto& file : fs::recursive_directory_iterator(fs::path(TRACKER_SOURCE_DIR) / "app")) {
        if (!file.is_regular_file()) continue;
        for (const std::string& key : KeyArguments(ReadText(file.path()))) {
            ++reads;
            EXPECT_TRUE(key.find("KeyCode::") != std::string::npos || holdersOfKeyCodes.count(key) == 1)
                << file.path() << ": a key read as \"" << key << "\"";
        }
    }
    EXPECT_GT(reads, 20);
}

TEST(KeyTable, ReadmeKeyListIsTheTable) {
    const std::vector<std::string> readme = Lines(ReadText(fs::path(TRACKER_SOURCE_DIR) / "README.md"));
    std::vector<std::string> rows;
    for (size_t i = 0; i < readme.size(); ++i) {
        if (readme[i] != "| key | does |") continue;
        for (size_t j = i + 2; j < readme.size() && readme[j].rfind("|", 0) == 0; ++j) rows.push_back(readme[j]);
        break;
    }
    const std::vector<std::string> expected = ReadmeRowsOfTable();
    EXPECT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < std::max(rows.size(), expected.size()); ++i) {
        EXPECT_EQ(i < rows.size() ? rows[i] : "(missing)", i < expected.size() ? expected[i] : "(extra)")
            << "row " << i;
    }
}

TEST(KeyTable, ReadmePianoMapIsTheGermanLayoutsMap) {
    const std::vector<std::string> readme = Lines(ReadText(fs::path(TRACKER_SOURCE_DIR) / "README.md"));
    std::vector<std::string> block;
    for (size_t i = 0; i < readme.size(); ++i) {
        if (readme[i].rfind("Notes are typed", 0) != 0) continue;
        size_t j = i + 1;
        while (j < readme.size() && readme[j] != "```") ++j;
        for (++j; j < readme.size() && readme[j] != "```"; ++j) block.push_back(readme[j]);
        break;
    }
    const auto rows = PianoMapRows(KeyboardLayout::De);
    ASSERT_EQ(block.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(block[i], TrimRight(Utf8(std::u16string_view(rows[i].data(), rows[i].size())))) << "row " << i;
    }
}

// The note keys under their notes: each white key above its name, each black key between two white keys, and
// the "US" layout swapping y and z only.
TEST(KeyTable, PianoMapPutsEveryNoteKeyInPlace) {
    struct Case {
        KeyboardLayout layout;
        const char* rows[3];
    };
    const Case cases[] = {
        {KeyboardLayout::De,
         {" s d   g h j    2 3   5 6 7   9 0", "y x c v b n m  q w e r t z u i o p",
          "C D E F G A B  C D E F G A B C D E"}},
        {KeyboardLayout::Us,
         {" s d   g h j    2 3   5 6 7   9 0", "z x c v b n m  q w e r t y u i o p",
          "C D E F G A B  C D E F G A B C D E"}},
    };
    for (const Case& c : cases) {
        const auto rows = PianoMapRows(c.layout);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(TrimRight(Utf8(std::u16string_view(rows[i].data(), rows[i].size()))), c.rows[i])
                << "row " << i << ", layout " << Utf8(LayoutLabel(c.layout));
        }
    }
}

TEST(KeyTable, WrapBreaksAfterTheLastSpaceThatFits) {
    struct Case {
        std::u16string_view text;
        size_t width;
        std::u16string_view piece, rest;
    };
    const Case cases[] = {
        {u"short", 10, u"short", u""},
        {u"exactly ten", 11, u"exactly ten", u""},
        {u"two words here", 9, u"two words", u"here"},
        {u"two words here", 8, u"two", u"words here"},
        {u"unbreakablewordhere", 5, u"unbre", u"akablewordhere"},
    };
    for (const Case& c : cases) {
        std::u16string_view rest = u"unchanged";
        EXPECT_EQ(Utf8(WrapPiece(c.text, c.width, rest)), Utf8(c.piece)) << Utf8(c.text);
        EXPECT_EQ(Utf8(rest), Utf8(c.rest)) << Utf8(c.text);
    }
}

// Every line fits the 34 cells over the grid, no text uses "[" (the font's solid block), every description
// word survives the line breaks, and the list needs more than one page but fewer than ten (one digit each).
TEST(KeyTable, KeyListLinesFitTheGridAndKeepEveryWord) {
    for (KeyboardLayout layout : {KeyboardLayout::De, KeyboardLayout::Us}) {
        std::string descriptions;
        int keyLines = 0;
        ForEachKeyListLine(layout, [&](const KeyListLine& line) {
            const size_t start = line.kind == KeyListLineKind::Key && !line.text.empty() ? kKeyListKeyCells : 0;
            EXPECT_LE(start + line.text.size(), static_cast<size_t>(kKeyListColumns)) << Utf8(line.text);
            EXPECT_LE(line.key.size(), static_cast<size_t>(kKeyListColumns)) << Utf8(line.key);
            if (!line.key.empty() && !line.text.empty()) {
                EXPECT_LT(line.key.size(), size_t{kKeyListKeyCells});
            }
            EXPECT_EQ(line.text.find(u'['), std::u16string_view::npos) << Utf8(line.text);
            EXPECT_EQ(line.key.find(u'['), std::u16string_view::npos) << Utf8(line.key);
            if (line.kind == KeyListLineKind::Key) {
                if (!line.key.empty()) ++keyLines;
                if (!line.text.empty()) descriptions += (descriptions.empty() ? "" : " ") + Utf8(line.text);
            }
        });
        std::string expected;
        for (const KeyEntry& entry : kKeyTable) expected += (expected.empty() ? "" : " ") + Utf8(entry.does);
        EXPECT_EQ(descriptions, expected);
        EXPECT_EQ(keyLines, static_cast<int>(kKeyTable.size()));
        EXPECT_GT(KeyListPageCount(layout), 1);
        EXPECT_LT(KeyListPageCount(layout), 10);
    }
}
