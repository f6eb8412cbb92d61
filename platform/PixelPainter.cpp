// Painting a draw list into memory.
#include "platform/PixelPainter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// round(a × b / 255) for bytes, exactly.
inline uint32_t MultiplyBytes(uint32_t a, uint32_t b) {
    // Exact for any two bytes: the +128 rounds and adding product >> 8 turns the division by 256
    // into one by 255. For example, 128 × 128 gives 16512, then (16512 + 64) >> 8 = 64, which is
    // round(64.25).
    const uint32_t product = a * b + 128;
    return (product + (product >> 8)) >> 8;
}

inline uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// Blends the premultiplied source (r, g, b, a) over the destination pixel.
inline uint32_t Blend(uint32_t destination, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool additive) {
    // Under alpha blending the destination keeps 255 − a of itself; additive blending keeps all of
    // it.
    const uint32_t keep = additive ? 255 : 255 - a;
    auto mix = [&](uint32_t source, int shift) {
        // MultiplyBytes(x, 255) is x, so skipping it when keep is 255 changes nothing. For
        // example, destination 200 with source 50 at alpha 128 gives keep 127, then 200 × 127 /
        // 255 rounds to 100, and the result is 150.
        const uint32_t dest =
            keep == 255 ? Channel(destination, shift) : MultiplyBytes(Channel(destination, shift), keep);
        // A premultiplied source plus the kept destination can pass 255 under additive blending,
        // so each channel saturates.
        return std::min<uint32_t>(255, source + dest);
    };
    return mix(r, 16) << 16 | mix(g, 8) << 8 | mix(b, 0);
}

// The first and one-past-last pixel whose centres lie in [from, to): a centre on the low edge is in.
void PixelSpan(float from, float to, int& first, int& end) {
    // A pixel's centre is at index + 0.5. For example, from 0.5 gives first 0, and to 2.5 gives
    // end 2, so the centre 2.5 is left out.
    first = static_cast<int>(std::ceil(from - 0.5f));
    end = static_cast<int>(std::ceil(to - 0.5f));
}

// The texel of the surface at (x, y), clamped to its edge, as premultiplied R, G, B, A.
inline void Texel(const Surface& surface, int x, int y, uint32_t texel[4]) {
    // Clamping repeats the edge texel for coordinates outside the surface, so any integer is safe
    // to pass.
    x = std::clamp(x, 0, surface.width - 1);
    y = std::clamp(y, 0, surface.height - 1);
    const uint8_t* p =
        &surface.pixels[(static_cast<size_t>(y) * static_cast<size_t>(surface.width) + static_cast<size_t>(x)) *
                        static_cast<size_t>(surface.depth)];
    // Depth 1 is opaque grey, depth 2 is grey with alpha, depth 3 is opaque colour, and anything
    // else is read as four bytes.
    switch (surface.depth) {
        case 1:
            texel[0] = texel[1] = texel[2] = p[0];
            texel[3] = 255;
            break;
        case 2:
            texel[0] = texel[1] = texel[2] = p[0];
            texel[3] = p[1];
            break;
        case 3:
            texel[0] = p[0];
            texel[1] = p[1];
            texel[2] = p[2];
            texel[3] = 255;
            break;
        default:
            texel[0] = p[0];
            texel[1] = p[1];
            texel[2] = p[2];
            texel[3] = p[3];
            break;
    }
}

// Sets every pixel of the box to the colour: the first row pixel by pixel, the others copied from it.
void FillBox(const PixelBox& area, uint32_t colour, int width, uint32_t* pixels) {
    // The box must lie inside the picture of `width` columns; nothing here clips it.
    uint32_t* first = &pixels[static_cast<size_t>(area.y) * static_cast<size_t>(width) + static_cast<size_t>(area.x)];
    std::fill_n(first, area.width, colour);
    for (int y = 1; y < area.height; ++y) {
        std::memcpy(first + static_cast<size_t>(y) * static_cast<size_t>(width), first,
                    static_cast<size_t>(area.width) * sizeof(uint32_t));
    }
}

void PaintClear(const DrawItem& item, const PixelBox& area, int width, uint32_t* pixels) {
    // Colour values are floats on a 0–255 scale, clamped and rounded to bytes. Alpha is ignored,
    // so a clear always replaces the pixels.
    auto byte = [](float value) { return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 255.0f))); };
    FillBox(area, byte(item.red) << 16 | byte(item.green) << 8 | byte(item.blue), width, pixels);
}

// The pixels whose centres the item's quad holds.
PixelBox CoveredPixels(const DrawItem& item) {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    // Taking min and max lets quads with a negative width or height cover the same pixels as their
    // mirrored form.
    PixelSpan(std::min(item.x, item.x + item.width), std::max(item.x, item.x + item.width), x0, x1);
    PixelSpan(std::min(item.y, item.y + item.height), std::max(item.y, item.y + item.height), y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Whether the item sets every pixel of the area whatever was there: a clear, or an opaque fill under alpha
// blending, covering it.
bool Hides(const DrawItem& item, const PixelBox& area) {
    // The area must lie wholly inside the item's clip; otherwise part of it stays as it was.
    if (!(Intersection(item.clip, area) == area)) return false;
    if (item.kind == DrawItem::Kind::Clear) return true;
    return item.kind == DrawItem::Kind::Fill && !item.additive &&
           PackColour(item.red, item.green, item.blue, item.alpha)[3] == 255 &&
           Intersection(CoveredPixels(item), area) == area;
}

void PaintFill(const DrawItem& item, const PixelBox& covered, int width, uint32_t* pixels) {
    const PackedColour colour = PackColour(item.red, item.green, item.blue, item.alpha);
    // An opaque colour under alpha blending replaces the pixels outright, so the box is filled
    // without blending.
    if (colour[3] == 255 && !item.additive) {
        FillBox(covered, static_cast<uint32_t>(colour[0]) << 16 | static_cast<uint32_t>(colour[1]) << 8 | colour[2],
                width, pixels);
        return;
    }
    for (int y = covered.y; y < covered.y + covered.height; ++y) {
        uint32_t* row = &pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(covered.x)];
        for (int x = 0; x < covered.width; ++x) {
            row[x] = Blend(row[x], colour[0], colour[1], colour[2], colour[3], item.additive);
        }
    }
}

// Each pixel takes the texel under its centre, tinted by the colour, then blended.
void PaintImage(const DrawItem& item, float left, float top, const PixelBox& covered, int width, uint32_t* pixels) {
    // Items reach here only with a surface that holds pixels, as PaintList checks.
    const Surface& surface = *item.surface;
    const PackedColour colour = PackColour(item.red, item.green, item.blue, item.alpha);
    const bool white = colour == PackedColour{255, 255, 255, 255};
    // Pixels map one to one onto texels, so the texel column of the first covered pixel fixes all
    // the others. Adding k to the argument of floor adds k to its result.
    const int firstTexelX = static_cast<int>(std::floor(item.srcX + (static_cast<float>(covered.x) + 0.5f - left)));
    for (int y = covered.y; y < covered.y + covered.height; ++y) {
        uint32_t* row = &pixels[static_cast<size_t>(y) * static_cast<size_t>(width)];
        // For example, srcY 10, top 3.2 and row 5 give floor(10 + 2.3), which is texel row 12.
        const int texelY = static_cast<int>(std::floor(item.srcY + (static_cast<float>(y) + 0.5f - top)));
        // Most parts lie inside their RGBA surface: their texels are read straight from the row.
        const bool inside = surface.depth == 4 && firstTexelX >= 0 && firstTexelX + covered.width <= surface.width &&
                            texelY >= 0 && texelY < surface.height;
        const uint8_t* texels =
            inside ? &surface.pixels[(static_cast<size_t>(texelY) * static_cast<size_t>(surface.width) +
                                      static_cast<size_t>(firstTexelX)) *
                                     4]
                   : nullptr;
        for (int x = covered.x; x < covered.x + covered.width; ++x) {
            uint32_t source[4];
            if (texels) {
                const uint8_t* texel = &texels[static_cast<size_t>(x - covered.x) * 4];
                if (texel[3] == 0 && !item.additive) continue;  // premultiplied: nothing to add
                source[0] = texel[0];
                source[1] = texel[1];
                source[2] = texel[2];
                source[3] = texel[3];
            } else {
                Texel(surface, firstTexelX + (x - covered.x), texelY, source);
            }
            // The clamped path has no early skip, so a fully transparent black texel is dropped
            // here.
            if (source[3] == 0 && !item.additive && source[0] == 0 && source[1] == 0 && source[2] == 0) continue;
            if (!white) {
                // Alpha is tinted too, so the colour's alpha fades the texel.
                for (int c = 0; c < 4; ++c) source[c] = MultiplyBytes(source[c], colour[static_cast<size_t>(c)]);
            }
            // An opaque texel under alpha blending needs no read of the destination.
            if (source[3] == 255 && !item.additive) {
                row[x] = source[0] << 16 | source[1] << 8 | source[2];
            } else {
                row[x] = Blend(row[x], source[0], source[1], source[2], source[3], item.additive);
            }
        }
    }
}

void PaintItem(const DrawItem& item, const PixelBox& area, int width, uint32_t* pixels) {
    // The quad's left and top edges are the origin the texel coordinates are measured from,
    // whatever the sign of its size.
    const float left = std::min(item.x, item.x + item.width);
    const float top = std::min(item.y, item.y + item.height);
    const PixelBox covered = Intersection(CoveredPixels(item), area);
    // Items wholly outside the area or clip, or with no pixel centre inside them, paint nothing.
    if (covered.Empty()) return;
    if (item.kind == DrawItem::Kind::Fill) {
        PaintFill(item, covered, width, pixels);
        return;
    }
    if (item.surface->TransparentColumns(item.srcX, item.width)) return;  // adds nothing either way
    PaintImage(item, left, top, covered, width, pixels);
}

}  // namespace

void PaintList(const DrawList& list, const PixelBox& box, uint32_t* pixels) {
    // The box is cut to the picture, so items never write outside `pixels`.
    const PixelBox picture = Intersection(box, {0, 0, list.width, list.height});
    if (picture.Empty()) return;
    // Whatever comes before the last item that hides the whole box is painted over: it is not painted.
    size_t first = list.items.size();
    while (first > 0 && !Hides(list.items[first - 1], picture)) --first;
    // The walk stops just past the hiding item, and this step brings it back so it is painted. For
    // example, with items 0–4 where item 2 hides, painting starts at 2. When nothing hides, first
    // is already 0.
    if (first > 0) --first;
    for (size_t i = first; i < list.items.size(); ++i) {
        const DrawItem& item = list.items[i];
        const PixelBox area = Intersection(picture, item.clip);
        if (area.Empty()) continue;
        if (item.kind == DrawItem::Kind::Clear) {
            PaintClear(item, area, list.width, pixels);
        } else if (item.kind == DrawItem::Kind::Fill || (item.surface && !item.surface->pixels.empty())) {
            PaintItem(item, area, list.width, pixels);
        }
    }
}

// Gives null when the window cannot load the file or FillSurface refuses the image.
std::shared_ptr<Surface> PixelPainter::LoadSurface(const String& path) {
    PixelImage image;
    if (!window_.LoadImageData(path, image)) return nullptr;
    auto surface = std::make_shared<Surface>();
    if (!FillSurface(*surface, std::move(image))) return nullptr;
    return surface;
}

void PixelPainter::Show(const DrawList& list) {
    const PixelBox whole{0, 0, list.width, list.height};
    FrameChange change{true, whole};
    // Negative list sizes count as zero.
    const size_t size = static_cast<size_t>(std::max(0, list.width)) * static_cast<size_t>(std::max(0, list.height));
    // A new size or row width means the stored pixels no longer match the picture, so they are
    // zeroed and the whole picture is painted.
    if (pixels_.size() != size || shown_.width != list.width) {
        pixels_.assign(size, 0);
    } else if (!repaint_) {
        // Without a pending full repaint, only the box where the list differs from the last shown
        // one is painted.
        change = CompareFrames(shown_, list);
    }
    // When nothing changed, the window is not touched, and shown_ and repaint_ stay as they were.
    reached_ = change.changed && !whole.Empty();
    if (!reached_) return;
    PaintList(list, change.box, pixels_.data());
    window_.ShowBox(pixels_.data(), list.width, change.box);
    // The shown list is kept as the base for the next frame's comparison.
    shown_ = list;
    repaint_ = false;
}
