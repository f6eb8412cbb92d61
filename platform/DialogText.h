// Device-free parts of the requesters: file-type filters, the initial folder and file name, colours.
#pragma once

#include <vector>

#include "platform/String.h"

// The filter as a list of NUL-terminated strings, description and pattern alternately:
// "SongData:dat" → "SongData\0*.dat\0"; "dat" → "Files\0*.dat\0"; "" → "".
// Entries are separated by ";", extensions within an entry by "," (patterns then joined by ";").
String FilterListText(const String& filter);

struct FileFilterEntry {
    String name;                   // "SongData"
    std::vector<String> patterns;  // {"*.dat"}
};
// The entries of the filter, in order; a description left without a pattern is dropped.
std::vector<FileFilterEntry> FileFiltersOf(const String& filter);

constexpr int kMaxDialogFileName = 260;  // characters; a longer initial file name refuses the request

struct DialogPath {
    String folder;    // "" when the path names no folder
    String fileName;  // may be ""
    bool refused = false;
};
// "data/songs/" → folder "data/songs", no file name; "tune.dat" → no folder; "/x.dat" → folder "/".
DialogPath SplitDialogPath(const String& path);

// The folder as an absolute path: a relative one is taken inside the working directory.
String AbsoluteFolder(const String& folder, const String& workingDirectory);

// A colour of 0..1 components packed as 0x00BBGGRR.
int PackColour(double red, double green, double blue);
