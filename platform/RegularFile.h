// Reading a whole file that cannot hang or exhaust the program: only regular files of a bounded size.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/String.h"

// The bytes of the file at the path (scheme or plain, mapped as OpenNativeFile maps it). The file is opened
// without blocking, so a FIFO without a writer never stops the caller, and read only when the open file is
// a regular file of at most `maxBytes` bytes. None for a missing file, a FIFO, a device (such as /dev/zero),
// a folder, a socket, a larger file, or a read error; an empty regular file gives "".
std::optional<std::string> ReadRegularFile(const String& path, size_t maxBytes);
