// The draw list, the comparison of two frames, and the recorder that fills the list.
#include "platform/DrawList.h"

#include <algorithm>
#include <cmath>

namespace {

// Clamps before the cast, which truncates toward zero: 127.9 gives 127, -3 gives 0, 300 gives 255.
uint8_t TruncateToByte(float value) {
    if (!(value > 0)) return 0;  // also NaN
    if (value >= 255) return 255;
    return static_cast<uint8_t>(value);
}

}  // namespace

PackedColour PackColour(float r, float g, float b, float alpha) {
    return {TruncateToByte(r * alpha), TruncateToByte(g * alpha), TruncateToByte(b * alpha),
            TruncateToByte(alpha * 255)};
}

// Edges are compared as x + width and y + height: {0,0,10,10} with {5,5,10,10} gives {0,0,15,15}.
PixelBox Union(const PixelBox& a, const PixelBox& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

// Boxes that only touch or do not overlap give the default empty box {0,0,0,0}; {0,0,10,10} with
// {5,5,10,10} gives {5,5,5,5}.
PixelBox Intersection(const PixelBox& a, const PixelBox& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

// Whole pixels around the quad, one more on each side so that any rounding of its edges stays inside.
PixelBox ItemBox(const DrawItem& item) {
    // A clear covers its whole clip, whatever its position and size.
    if (item.kind == DrawItem::Kind::Clear) return item.clip;
    const float left = std::min(item.x, item.x + item.width);
    const float right = std::max(item.x, item.x + item.width);
    const float top = std::min(item.y, item.y + item.height);
    const float bottom = std::max(item.y, item.y + item.height);
    // A zero size or a NaN or infinite coordinate gives an empty box; negative sizes were already
    // turned around by min and max.
    if (!(right > left) || !(bottom > top) || !std::isfinite(left + right + top + bottom)) return {};
    // Clamping to ±2^24 keeps floor and ceil inside int range before the cast. For example x 2.5
    // with width 3 gives x0 1 and x1 7, a width of 6.
    constexpr float kLimit = 1 << 24;
    const int x0 = static_cast<int>(std::floor(std::clamp(left, -kLimit, kLimit))) - 1;
    const int y0 = static_cast<int>(std::floor(std::clamp(top, -kLimit, kLimit))) - 1;
    const int x1 = static_cast<int>(std::ceil(std::clamp(right, -kLimit, kLimit))) + 1;
    const int y1 = static_cast<int>(std::ceil(std::clamp(bottom, -kLimit, kLimit))) + 1;
    return Intersection({x0, y0, x1 - x0, y1 - y0}, item.clip);
}

FrameChange CompareFrames(const DrawList& before, const DrawList& after) {
    const PixelBox whole{0, 0, after.width, after.height};
    // The box is then the whole new picture.
    if (before.width != after.width || before.height != after.height) return {true, whole};
    PixelBox box;
    const auto& a = before.items;
    const auto& b = after.items;
    // Each differing pair adds both boxes: where the old item was and where the new one is.
    if (a.size() == b.size()) {
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] == b[i]) continue;
            box = Union(box, Union(ItemBox(a[i]), ItemBox(b[i])));
        }
    } else {
        // The common end stops at `first`, so no item counts as both beginning and end. For
        // example a = [P,X,S] and b = [P,S] give first 1, endA 2, endB 1, so only X adds its box.
        size_t first = 0;
        while (first < a.size() && first < b.size() && a[first] == b[first]) ++first;
        size_t endA = a.size(), endB = b.size();
        while (endA > first && endB > first && a[endA - 1] == b[endB - 1]) {
            --endA;
            --endB;
        }
        for (size_t i = first; i < endA; ++i) box = Union(box, ItemBox(a[i]));
        for (size_t i = first; i < endB; ++i) box = Union(box, ItemBox(b[i]));
    }
    // Changes wholly outside the picture leave an empty box, and then changed is false.
    box = Intersection(box, whole);
    return {!box.Empty(), box};
}

// Asks the painter on each call rather than reading the list's size, which is set only at
// BeginFrame.
int DrawListRecorder::Width() {
    int width = 0, height = 0;
    painter_.PictureSize(width, height);
    return width;
}

int DrawListRecorder::Height() {
    int width = 0, height = 0;
    painter_.PictureSize(width, height);
    return height;
}

int DrawListRecorder::BeginFrame() {
    // The last frame's items are dropped and the scissor is reset to the whole picture before
    // anything is recorded.
    painter_.PictureSize(list_.width, list_.height);
    list_.items.clear();
    clip_ = {0, 0, list_.width, list_.height};
    return 1;
}

// A clear of the whole picture hides everything drawn before it, so that is dropped.
void DrawListRecorder::ClearScreen(float r, float g, float b) {
    // Only a clip that covers the whole picture drops earlier items.
    const PixelBox clip = Intersection(clip_, {0, 0, list_.width, list_.height});
    if (clip == PixelBox{0, 0, list_.width, list_.height}) list_.items.clear();
    DrawItem item;
    item.kind = DrawItem::Kind::Clear;
    item.red = r;
    item.green = g;
    item.blue = b;
    item.clip = clip;
    list_.items.push_back(item);
}

void DrawListRecorder::SetColor(float r, float g, float b) {
    red_ = r;
    green_ = g;
    blue_ = b;
}

// The linear part is ignored.
void DrawListRecorder::SetTransform(float, float, float, float, float tx, float ty) {
    offsetX_ = tx;
    offsetY_ = ty;
}

DrawItem DrawListRecorder::Item(DrawItem::Kind kind, float x, float y, float w, float h) const {
    DrawItem item;
    item.kind = kind;
    item.additive = additive_;
    // Only the position takes the offset; the size stays as given.
    item.x = x + offsetX_;
    item.y = y + offsetY_;
    item.width = w;
    item.height = h;
    item.red = red_;
    item.green = green_;
    item.blue = blue_;
    item.alpha = alpha_;
    item.clip = clip_;
    return item;
}

void DrawListRecorder::FillRect(float x, float y, float w, float h) {
    list_.items.push_back(Item(DrawItem::Kind::Fill, x, y, w, h));
}

void DrawListRecorder::DrawSurface(Surface& surface, float x, float y) {
    // The whole surface, from its top-left corner.
    DrawSurfacePart(surface, x, y, 0, 0, static_cast<float>(surface.width), static_cast<float>(surface.height));
}

void DrawListRecorder::DrawSurfacePart(Surface& surface, float x, float y, float srcX, float srcY, float srcW,
                                       float srcH) {
    // The part's width and height become the quad's size, so the image is drawn unscaled.
    DrawItem item = Item(DrawItem::Kind::Image, x, y, srcW, srcH);
    item.surface = &surface;
    item.srcX = srcX;
    item.srcY = srcY;
    list_.items.push_back(item);
}
