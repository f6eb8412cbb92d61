// Paths of the program's resource scheme: "kelvaron://data/" names the data folder, found beside the
// executable or, in an installed tree, in the tree's share folder.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/String.h"

constexpr char16_t kDataScheme[] = u"kelvaron://data/";

// "songs/a.dat" → "kelvaron://data/songs/a.dat"; scheme paths, drive paths and paths starting with "./" or
// "/" come back unchanged.
String ResolveDataPath(const String& path);

// The file-system path of a path; "" for a scheme path that names no folder. Plain paths come back
// unchanged (a relative one is relative to the working directory).
String ToNativePath(const String& path);

// Maps the path and opens it with a stdio mode ("rb", "wb", "rb+", "wb+"); null when it cannot be opened
// or names a folder. The open never waits for the other end of a FIFO: for reading one without a writer
// opens at its end, for writing one without a reader gives null.
std::FILE* OpenNativeFile(const String& path, const char* stdioMode);

// The folder of the running executable, with "/" separators and no trailing "/".
String ApplicationDirectory();

// A data folder is known by this file in it: the cell font, which every start of the program loads.
constexpr char16_t kDataFolderMark[] = u"tilufont.png";

enum class DataPlace {
    BesideProgram,  // "data/" beside the executable: the build's run folder, or a copy of it
    Installed,      // "../share/vonq-tracker/" from the executable's folder: an installed tree, movable as a whole
};

struct DataFolder {
    DataPlace place = DataPlace::BesideProgram;
    String path;  // a file-system path without a trailing "/"
};

// The data folder of an executable living in `executableFolder` (its real folder, links resolved, as
// /proc/self/exe gives it): "<folder>/data" when it holds kDataFolderMark; else the real path of
// "<folder>/../share/vonq-tracker" when that holds it; else "<folder>/data" (missing or incomplete: the program
// then misses its files there, as it always did).
DataFolder FindDataFolder(const String& executableFolder);

// The data folder "kelvaron://data/" maps to: found once for the running executable, or "data" in the folder
// a test named with OverrideApplicationDirectory (always beside the program).
DataFolder ProgramDataFolder();

// The folder part of an executable's full path: "\" become "/" and the text from the last "/" on is cut
// ("C:\Prog\tracker.exe" → "C:/Prog"). None when the path holds no separator at all.
std::optional<String> ApplicationDirectoryOf(const String& executablePath);

// The real path of an existing file or folder (a file-system path in bytes): links, "." and ".." resolved.
// None when it is missing or its links loop.
std::optional<std::string> RealPath(const std::string& nativePath);

// Tests point the data scheme at "data" in another folder; an empty folder goes back to the executable's.
void OverrideApplicationDirectory(const String& directory);

// File names on Linux are bytes, usually UTF-8. These two convert losslessly in both directions: UTF-8
// sequences of one to four bytes become UTF-16 (four-byte ones a surrogate pair), and every byte that is not
// part of a valid sequence becomes the lone surrogate U+DC00 + byte, which encodes back to that byte.
// Names made only of characters up to U+FFFF encode exactly as EncodeUtf8 does.
String DecodeFileName(std::string_view bytes);
std::string EncodeFileName(std::u16string_view name);
