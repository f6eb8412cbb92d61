// Whole text files: read and decoded from UTF-16 (either byte order), UTF-8 or, failing that, Latin-1.
#pragma once

#include <string_view>

#include "platform/String.h"

// The decoded contents of the file at the path (resolved against the data folder); "" when it cannot be
// opened or is empty.
String LoadTextFile(const String& path);

// FE FF: UTF-16 big-endian; FF FE: little-endian (an odd last byte is ignored); otherwise UTF-8 after an
// optional EF BB BF, up to three-byte sequences; bytes that are not valid UTF-8 are read one character each.
String DecodeText(std::string_view bytes);
