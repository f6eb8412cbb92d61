// Paths of the program's resource scheme: "kelvaron://data/" names the data folder beside the executable.
#pragma once

#include <cstdio>

#include "platform/String.h"

constexpr char16_t kDataScheme[] = u"kelvaron://data/";

// "songs/a.dat" → "kelvaron://data/songs/a.dat"; scheme paths, drive paths and paths starting with "./" or
// "/" come back unchanged.
String resolveDataPath(const String& path);

// The file-system path of a path; "" for a scheme path that names no folder. Plain paths come back
// unchanged (a relative one is relative to the working directory).
String toNativePath(const String& path);

// Maps the path and opens it with a stdio mode ("rb", "wb", "rb+", "wb+"); null when it cannot be opened.
std::FILE* openNativeFile(const String& path, const char* stdioMode);

// The folder of the running executable, with "/" separators and no trailing "/".
String ApplicationDirectory();

// Tests point the data scheme at another folder; an empty folder goes back to the executable's.
void OverrideApplicationDirectory(const String& directory);
