// The host's image decoding: an image file's pixels, as the file stores them.
#pragma once

#include "platform/GlCalls.h"

// Opens the file through the path scheme (mode "rb") and decodes it, keeping its own channel count.
// False when there is no such file or it cannot be decoded.
bool LoadImageData(const String& path, PixelImage& image);
