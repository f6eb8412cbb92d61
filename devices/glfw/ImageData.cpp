// Image decoding with stb_image, from bytes read by the bounded whole-file reader.
#include "devices/glfw/ImageData.h"

#include <memory>
#include <optional>
#include <string>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_MAX_DIMENSIONS kMaxImageSide  // the decoder's own check, behind the one made here
#include <stb/stb_image.h>

#include "platform/RegularFile.h"

namespace {

// The header's dimensions decide before decoding, since the pixels of a huge image would take gigabytes.
bool DimensionsAllowed(const stbi_uc* bytes, int size) {
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, size, &width, &height, &channels)) return false;
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return false;
    return static_cast<long long>(width) * height <= kMaxImagePixels;
}

}  // namespace

bool LoadImageData(const String& path, PixelImage& image) {
    std::optional<std::string> file = ReadRegularFile(path, kMaxImageFileBytes);
    if (!file) return false;
    const auto* bytes = reinterpret_cast<const stbi_uc*>(file->data());
    const int size = static_cast<int>(file->size());  // kMaxImageFileBytes fits an int
    if (!DimensionsAllowed(bytes, size)) return false;
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load_from_memory(bytes, size, &width, &height, &channels, 0),
                                                     &stbi_image_free);
    if (!pixels || width < 1 || height < 1 || channels < 1 || channels > 4) return false;
    image.width = width;
    image.height = height;
    image.depth = channels;
    const size_t pixelBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels);
    image.pixels.assign(pixels.get(), pixels.get() + pixelBytes);
    return true;
}
