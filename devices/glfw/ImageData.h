// The host's image decoding: an image file's pixels, as the file stores them.
#pragma once

#include <cstddef>

#include "platform/GlCalls.h"

// Bounds of the images the program decodes; its largest own image is 1248 × 14. A side above 4096 pixels
// or more than 4 Mi pixels in all (16 MiB of RGBA) is refused from the header, before any pixel is decoded.
constexpr int kMaxImageSide = 4096;
constexpr long long kMaxImagePixels = 4LL << 20;
// Any image within those bounds fits a file of this size, whatever its format stores: at most 8 bytes per
// pixel (16-bit RGBA, uncompressed) is 32 MiB, and 1 MiB more holds headers, row filters and metadata.
constexpr size_t kMaxImageFileBytes = (size_t{32} << 20) + (size_t{1} << 20);

// Reads the file through the path scheme without blocking and decodes it, keeping its own channel count.
// False when there is no such file, it is not a regular file (a FIFO, a device, a folder), it is larger
// than kMaxImageFileBytes, its header gives dimensions beyond the bounds above, or it cannot be decoded.
bool LoadImageData(const String& path, PixelImage& image);
