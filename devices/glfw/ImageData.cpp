// Image decoding with stb_image.
#include "devices/glfw/ImageData.h"

#include <memory>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "platform/Paths.h"

bool LoadImageData(const String& path, PixelImage& image) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenNativeFile(path, "rb"), &std::fclose);
    if (!file) return false;
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load_from_file(file.get(), &width, &height, &channels, 0),
                                                     &stbi_image_free);
    if (!pixels || width < 1 || height < 1 || channels < 1 || channels > 4) return false;
    image.width = width;
    image.height = height;
    image.depth = channels;
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels);
    image.pixels.assign(pixels.get(), pixels.get() + size);
    return true;
}
