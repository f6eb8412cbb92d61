// Whole text files: read and decoded from UTF-16 (either byte order), UTF-8 or, failing that, Latin-1.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/String.h"

// The text loader reads song files, so it refuses any file larger than a song can be, before reading it.
// The largest song text has 7 header characters, 16 columns of 32 rows × 256 patterns (131072 cells), 256
// order entries, 249 instrument values and 31 names of 21 characters: 132235 characters. Written as UTF-8
// each takes at most 3 bytes (plus an optional 3-byte mark): 396708 bytes; as UTF-16 with its 2-byte mark,
// 264472 bytes. 512 KiB leaves a margin of about a third for files written by hand.
constexpr size_t kMaxSongFileBytes = 512 * 1024;

// The byte-order mark some editors put at the start of a UTF-8 file; it is no part of the text.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The decoded contents of the file at the path (resolved against the data folder); "" when it cannot be
// opened, is empty, is not a regular file (a FIFO, a device, a folder) or is larger than kMaxSongFileBytes.
String LoadTextFile(const String& path);

// FE FF: UTF-16 big-endian; FF FE: little-endian (an odd last byte is ignored); otherwise UTF-8 after an
// optional EF BB BF, up to three-byte sequences; bytes that are not valid UTF-8 are read one character each.
String DecodeText(std::string_view bytes);
