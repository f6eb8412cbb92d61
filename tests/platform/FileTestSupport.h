// Fixture of file tests: a temporary folder that is the application directory, real files in it, and the
// character locale under test (the program sets LC_CTYPE at start, so file code must not depend on it).
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/Paths.h"

// Bytes from a string literal of hexadecimal pairs: Hex("C3 A9") is the two bytes C3 A9.
inline std::string Hex(std::string_view pairs) {
    std::string bytes;
    for (size_t i = 0; i + 1 < pairs.size(); i += 3) {
        bytes.push_back(static_cast<char>(std::stoi(std::string(pairs.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The path as the program names it: the file-system bytes decoded.
inline String ProgramPath(const std::filesystem::path& path) { return DecodeFileName(path.native()); }

// Sets an environment variable for a test and puts back what it was when the object goes.
class Environment {
public:
    explicit Environment(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) saved_ = value;
    }
    ~Environment() { Set(saved_ ? saved_->c_str() : nullptr); }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
    void Set(const char* value) {
        if (value) {
            ::setenv(name_, value, 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

// Parameter: the LC_CTYPE locale the test runs under.
class FileTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        savedLocale_ = std::setlocale(LC_CTYPE, nullptr);
        if (!std::setlocale(LC_CTYPE, GetParam())) GTEST_SKIP() << "locale " << GetParam() << " is not installed";
        std::string pattern = (std::filesystem::temp_directory_path() / "vonq-files-XXXXXX").native();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        OverrideApplicationDirectory(ProgramPath(folder_));
    }
    void TearDown() override {
        OverrideApplicationDirectory(String());
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
        std::setlocale(LC_CTYPE, savedLocale_.c_str());
    }

    // The temporary folder, which is also the application directory.
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::string savedLocale_;
    std::filesystem::path folder_;
};

inline std::string LocaleTestName(const ::testing::TestParamInfo<const char*>& info) {
    return std::string(info.param) == "C" ? "CLocale" : "Utf8Locale";
}

#define INSTANTIATE_FILE_TEST(fixture) \
    INSTANTIATE_TEST_SUITE_P(Locales, fixture, ::testing::Values("C", "C.UTF-8"), LocaleTestName)
