// Recording, comparing and replaying a frame's OpenGL calls.
#include "platform/GlFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The bounds of a set of points, in the units of the projection.
struct Bounds {
    // The bounds start inverted, left and top at plus infinity and right and bottom at minus
    // infinity, so the first Add sets all four and Empty holds until then.
    double left = std::numeric_limits<double>::infinity();
    double top = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();
    // std::min and std::max keep the old bound when given a NaN, so the bounds alone would not
    // show one; this flag records any NaN or infinite coordinate, and ChangedBox then finds no
    // box.
    bool finite = true;

    bool Empty() const { return left > right; }
    void Add(const GlVertex& vertex) {
        if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y)) finite = false;
        left = std::min(left, static_cast<double>(vertex.x));
        right = std::max(right, static_cast<double>(vertex.x));
        top = std::min(top, static_cast<double>(vertex.y));
        bottom = std::max(bottom, static_cast<double>(vertex.y));
    }
};

// Byte comparison: two vertices are the same only when every float and colour byte has the same
// bits, so 0 and -0 differ.
bool SameVertex(const GlVertex& a, const GlVertex& b) { return std::memcmp(&a, &b, sizeof(GlVertex)) == 0; }

// How far, in framebuffer pixels, the box of a scissored redraw is widened before triangles are sorted out.
constexpr double kCullMargin = 1;

// Whether the triangle's bounds lie wholly outside the area (left, right, top, bottom). A coordinate that is
// not a number compares false everywhere, so such a triangle is kept.
bool OutsideArea(const double area[4], const GlVertex& a, const GlVertex& b, const GlVertex& c) {
    // Area order is left, right, low y, high y. Example with area {0, 10, 0, 10}: a triangle with
    // x at -3, -1 and -2 is outside; one with x at -3, 1 and -2 is kept, since it may cross the
    // left edge.
    return (a.x < area[0] && b.x < area[0] && c.x < area[0]) || (a.x > area[1] && b.x > area[1] && c.x > area[1]) ||
           (a.y < area[2] && b.y < area[2] && c.y < area[2]) || (a.y > area[3] && b.y > area[3] && c.y > area[3]);
}

}  // namespace

// The empty test keeps memcmp away from the data pointer of an empty vector, which may be null.
bool GlFrameCache::Frame::SameAs(const Frame& other) const {
    // Vertices are plain bytes (four floats and four colour bytes, no padding): compared as such.
    return commands == other.commands && indices == other.indices && vertices.size() == other.vertices.size() &&
           (vertices.empty() ||
            std::memcmp(vertices.data(), other.vertices.data(), vertices.size() * sizeof(GlVertex)) == 0);
}

// vector::clear keeps each buffer's capacity; the valid and inBackBuffer flags are left as they
// are.
void GlFrameCache::Frame::Clear() {
    commands.clear();
    vertices.clear();
    indices.clear();
}

// From here to EndFrame, drawing calls are recorded into frame_ instead of reaching the target;
// texture calls still go through at once.
void GlFrameCache::BeginFrame() {
    frame_.Clear();
    recording_ = true;
    texturesChanged_ = false;
}

bool GlFrameCache::EndFrame() {
    recording_ = false;
    // Returns false without drawing when the picture already shown would come out the same:
    // nothing recorded differs and no texture changed.
    if (shown_.valid && !texturesChanged_ && frame_.SameAs(shown_)) return false;
    const bool showsBoxes = target_->CanShowBackBufferBox();
    // The box is sized as the whole framebuffer, and ChangedBox overwrites it only when it
    // succeeds, so a full replay shows the whole framebuffer.
    Box box;
    target_->FramebufferSize(box.width, box.height);
    // A partial redraw needs the last frame's pixels still in the back buffer and untouched
    // textures, since a texture change can alter pixels without any recorded command changing.
    const bool partly =
        showsBoxes && shown_.valid && shown_.inBackBuffer && !texturesChanged_ && ChangedBox(shown_, frame_, box);
    Replay(frame_, partly ? &box : nullptr);
    // Shown as a box, the picture stays in the back buffer for the next frame to build on.
    if (showsBoxes) target_->ShowBackBufferBox(box.x, box.y, box.width, box.height);
    showedFrame_ = showsBoxes;
    std::swap(frame_, shown_);  // keeps both buffers' capacity: a frame does not allocate once warmed up
    shown_.valid = true;
    // After a swap the back buffer no longer holds the shown frame, so the next frame must be
    // replayed whole.
    shown_.inBackBuffer = showsBoxes;
    return true;
}

// Finds the framebuffer box outside which the two frames draw the same pixels; false whenever that
// cannot be shown, which leads to a full replay.
bool GlFrameCache::ChangedBox(const Frame& before, const Frame& after, Box& box) {
    // Frames of different shape are not compared vertex by vertex.
    if (before.commands.size() != after.commands.size() || before.vertices.size() != after.vertices.size() ||
        before.indices != after.indices) {
        return false;
    }
    const Command* viewport = nullptr;
    const Command* ortho = nullptr;
    bool scissorSet = false;  // whether the scissor test was turned on or off before the first clear or draw
    Bounds changed;
    // Adds the primitive made of the given vertices at both its places when any of its vertices differs.
    auto compare = [&](size_t offset, const uint16_t* indices, int count) {
        for (int i = 0; i < count; ++i) {
            const size_t at = offset + (indices ? indices[i] : static_cast<size_t>(i));
            if (SameVertex(before.vertices[at], after.vertices[at])) continue;
            // Both the old and the new places of every vertex of the primitive are added, so the
            // box covers where it is erased and where it is drawn.
            for (int j = 0; j < count; ++j) {
                const size_t other = offset + (indices ? indices[j] : static_cast<size_t>(j));
                changed.Add(before.vertices[other]);
                changed.Add(after.vertices[other]);
            }
            return;
        }
    };
    for (size_t i = 0; i < after.commands.size(); ++i) {
        const Command& command = after.commands[i];
        // Only the vertices may differ: with equal commands the draws of both frames use the same
        // vertex offsets and counts, so vertex i of one matches vertex i of the other.
        if (!(command == before.commands[i])) return false;
        const double* v = command.values;
        switch (command.op) {
            case Op::Viewport:
                // The pixel mapping below uses a single viewport and projection, so a frame that
                // sets two different ones is redrawn whole.
                if (viewport && !(*viewport == command)) return false;
                viewport = &command;
                break;
            case Op::Ortho:
                if (ortho && !(*ortho == command)) return false;
                ortho = &command;
                break;
            case Op::Clear:
                // The box replay starts with the test acting as off, so a clear or draw that comes
                // before the frame states the scissor test itself might be clipped unlike in a
                // full replay; such a frame is redrawn whole.
                if (!scissorSet) return false;
                break;
            case Op::Disable:
                scissorSet = scissorSet || static_cast<GlCapability>(v[0]) == GlCapability::ScissorTest;
                break;
            case Op::Enable:
                scissorSet = scissorSet || static_cast<GlCapability>(v[0]) == GlCapability::ScissorTest;
                // The scissored redraw narrows the frame's own scissor boxes: each must be set right away.
                if (static_cast<GlCapability>(v[0]) == GlCapability::ScissorTest &&
                    (i + 1 == after.commands.size() || after.commands[i + 1].op != Op::Scissor)) {
                    return false;
                }
                break;
            case Op::DrawArrays: {
                if (!scissorSet) return false;
                const auto primitive = static_cast<GlPrimitive>(v[0]);
                const auto offset = static_cast<size_t>(v[1]);
                const int count = static_cast<int>(v[2]);
                // Vertices per primitive; a fan is one primitive made of all its vertices.
                // Example: 7 vertices as Triangles give groups at 0 and 3, and the seventh vertex,
                // which forms no triangle, is not compared.
                const int size = primitive == GlPrimitive::Points      ? 1
                                 : primitive == GlPrimitive::Lines     ? 2
                                 : primitive == GlPrimitive::Triangles ? 3
                                                                       : count;
                // size > 0 stops a fan of zero vertices from looping forever.
                for (int first = 0; size > 0 && first + size <= count; first += size) {
                    compare(offset + static_cast<size_t>(first), nullptr, size);
                }
                break;
            }
            case Op::DrawElements: {
                if (!scissorSet) return false;
                const auto offset = static_cast<size_t>(v[1]);
                const uint16_t* indices = after.indices.data() + static_cast<size_t>(v[3]);
                // v[0] is the index count and v[3] the index offset; the indices count from the
                // draw's vertex offset v[1].
                for (int first = 0; first + 3 <= static_cast<int>(v[0]); first += 3) {
                    compare(offset, indices + first, 3);
                }
                break;
            }
            default:
                break;
        }
    }
    // There is no box when no viewport or projection was set, when no drawn vertex differs, or
    // when a coordinate is NaN or infinite.
    if (!viewport || !ortho || changed.Empty() || !changed.finite) return false;
    // Projection units to framebuffer pixels (y from the bottom), widened by a pixel each way so every
    // pixel a primitive touches (points, lines and edges included) is inside.
    const double* view = viewport->values;
    const double* projection = ortho->values;
    // A projection of zero width or height would divide by zero below.
    if (projection[1] == projection[0] || projection[3] == projection[2]) return false;
    // Example: viewport {0, 0, 800, 600} and ortho {0, 800, 600, 0} give pixelX(x) = x and
    // pixelY(y) = 600 - y, so bounds with top 100 and bottom 150 become y0 450 and y1 500, widened
    // to 449 and 501.
    auto pixelX = [&](double x) { return view[0] + (x - projection[0]) / (projection[1] - projection[0]) * view[2]; };
    auto pixelY = [&](double y) { return view[1] + (y - projection[2]) / (projection[3] - projection[2]) * view[3]; };
    const double x0 = std::min(pixelX(changed.left), pixelX(changed.right));
    const double x1 = std::max(pixelX(changed.left), pixelX(changed.right));
    const double y0 = std::min(pixelY(changed.top), pixelY(changed.bottom));
    const double y1 = std::max(pixelY(changed.top), pixelY(changed.bottom));
    // Clamped to the viewport, since nothing outside it is drawn.
    const double left = std::max(view[0], std::floor(x0) - 1);
    const double right = std::min(view[0] + view[2], std::ceil(x1) + 1);
    const double bottom = std::max(view[1], std::floor(y0) - 1);
    const double top = std::min(view[1] + view[3], std::ceil(y1) + 1);
    // Changes lying wholly outside the viewport leave no box.
    if (left >= right || bottom >= top) return false;
    box = {static_cast<int>(left), static_cast<int>(bottom), static_cast<int>(right - left),
           static_cast<int>(top - bottom)};
    return true;
}

void GlFrameCache::Record(Op op, double a, double b, double c, double d) {
    frame_.commands.push_back({op, {a, b, c, d}});
}

// Texture calls are never recorded: they reach the target at once and force the frame to be
// replayed whole.
unsigned GlFrameCache::GenTexture() {
    texturesChanged_ = true;
    // The next BindTexture is issued at once too, so the uploads that follow, which also go
    // straight through, reach the new texture.
    bindingNewTexture_ = true;
    return target_->GenTexture();
}

void GlFrameCache::DeleteTexture(unsigned texture) {
    texturesChanged_ = true;
    target_->DeleteTexture(texture);
}

void GlFrameCache::TexImage2D(int width, int height, GlPixelFormat format) {
    texturesChanged_ = true;
    target_->TexImage2D(width, height, format);
}

void GlFrameCache::TexSubImage2D(int width, int height, GlPixelFormat format, const uint8_t* pixels) {
    texturesChanged_ = true;
    target_->TexSubImage2D(width, height, format, pixels);
}

void GlFrameCache::Viewport(int x, int y, int width, int height) {
    if (!recording_) return target_->Viewport(x, y, width, height);
    Record(Op::Viewport, x, y, width, height);
}

void GlFrameCache::OrthoProjection(double left, double right, double bottom, double top) {
    if (!recording_) return target_->OrthoProjection(left, right, bottom, top);
    Record(Op::Ortho, left, right, bottom, top);
}

// Kept even while recording, because recorded draws copy their vertices from it.
void GlFrameCache::VertexArrays(const GlVertex* vertices) {
    arrays_ = vertices;
    if (!recording_) return target_->VertexArrays(vertices);
    Record(Op::VertexArrays);
}

void GlFrameCache::Enable(GlCapability capability) {
    if (!recording_) return target_->Enable(capability);
    Record(Op::Enable, static_cast<double>(capability));
}

void GlFrameCache::Disable(GlCapability capability) {
    if (!recording_) return target_->Disable(capability);
    Record(Op::Disable, static_cast<double>(capability));
}

void GlFrameCache::BlendFunc(GlBlendFactor source, GlBlendFactor destination) {
    if (!recording_) return target_->BlendFunc(source, destination);
    Record(Op::BlendFunc, static_cast<double>(source), static_cast<double>(destination));
}

void GlFrameCache::Scissor(int x, int y, int width, int height) {
    if (!recording_) return target_->Scissor(x, y, width, height);
    Record(Op::Scissor, x, y, width, height);
}

void GlFrameCache::ClearColor(float r, float g, float b, float a) {
    if (!recording_) return target_->ClearColor(r, g, b, a);
    Record(Op::ClearColor, r, g, b, a);
}

void GlFrameCache::Clear() {
    if (!recording_) return target_->Clear();
    Record(Op::Clear);
}

void GlFrameCache::DrawArrays(GlPrimitive primitive, int first, int count) {
    if (!recording_) return target_->DrawArrays(primitive, first, count);
    const size_t offset = frame_.vertices.size();
    // The drawn vertices are copied into the frame, so its own data is what is compared and
    // replayed; the recorded offset lets replay point the arrays at this copy.
    if (arrays_ && count > 0) frame_.vertices.insert(frame_.vertices.end(), arrays_ + first, arrays_ + first + count);
    Record(Op::DrawArrays, static_cast<double>(primitive), static_cast<double>(offset), count);
}

void GlFrameCache::DrawTriangleElements(int indexCount, const uint16_t* indices) {
    if (!recording_) return target_->DrawTriangleElements(indexCount, indices);
    const size_t vertexOffset = frame_.vertices.size();
    const size_t indexOffset = frame_.indices.size();
    int vertexCount = 0;
    if (indexCount > 0) {
        // Every vertex up to the highest index is copied. Example: indices {0, 2, 5} copy six
        // vertices, and the indices keep their values, counted from vertexOffset.
        vertexCount = *std::max_element(indices, indices + indexCount) + 1;
        frame_.indices.insert(frame_.indices.end(), indices, indices + indexCount);
        if (arrays_) frame_.vertices.insert(frame_.vertices.end(), arrays_, arrays_ + vertexCount);
    }
    // Values: index count, vertex offset, vertex count, index offset.
    Record(Op::DrawElements, indexCount, static_cast<double>(vertexOffset), vertexCount,
           static_cast<double>(indexOffset));
}

void GlFrameCache::BindTexture(unsigned texture) {
    // While recording, a bind reaches the target only right after GenTexture; otherwise it waits
    // for replay.
    if (!recording_ || bindingNewTexture_) target_->BindTexture(texture);
    bindingNewTexture_ = false;
    if (recording_) Record(Op::BindTexture, texture);
}

void GlFrameCache::KeepTriangles(const double area[4], const GlVertex* vertices, const uint16_t* indices, int count) {
    kept_.clear();  // keeps its capacity
    // Without indices the corners are first, first + 1 and first + 2 as 16-bit indices, so callers
    // keep count at 65536 or below.
    for (int first = 0; first + 3 <= count; first += 3) {
        uint16_t corners[3];
        for (int i = 0; i < 3; ++i) corners[i] = indices ? indices[first + i] : static_cast<uint16_t>(first + i);
        if (OutsideArea(area, vertices[corners[0]], vertices[corners[1]], vertices[corners[2]])) continue;
        kept_.insert(kept_.end(), corners, corners + 3);
    }
}

void GlFrameCache::Replay(const Frame& frame, const Box* box) {
    auto integer = [](double value) { return static_cast<int>(value); };
    // With a box, only triangles that may touch it are drawn: the box widened by the margin is turned into the
    // units of the current projection; false when it cannot be (then every triangle is drawn).
    const double* view = nullptr;
    const double* projection = nullptr;
    double area[4];
    // Maps the box back through the current viewport and projection, the inverse of ChangedBox's
    // pixelX and pixelY. Example: viewport {0, 0, 800, 600}, ortho {0, 800, 600, 0} and box {100,
    // 200, 50, 40} give x from 99 to 151 and y from 401 down to 359, so the area is {99, 151, 359,
    // 401}.
    auto findArea = [&]() {
        if (!box || !view || !projection || view[2] <= 0 || view[3] <= 0 || projection[1] == projection[0] ||
            projection[3] == projection[2]) {
            return false;
        }
        auto unitX = [&](double x) {
            return projection[0] + (x - view[0]) / view[2] * (projection[1] - projection[0]);
        };
        auto unitY = [&](double y) {
            return projection[2] + (y - view[1]) / view[3] * (projection[3] - projection[2]);
        };
        const double x0 = unitX(box->x - kCullMargin), x1 = unitX(box->x + box->width + kCullMargin);
        const double y0 = unitY(box->y - kCullMargin), y1 = unitY(box->y + box->height + kCullMargin);
        area[0] = std::min(x0, x1);
        area[1] = std::max(x0, x1);
        area[2] = std::min(y0, y1);
        area[3] = std::max(y0, y1);
        return std::isfinite(area[0]) && std::isfinite(area[1]) && std::isfinite(area[2]) && std::isfinite(area[3]);
    };
    // With a box the scissor test stays on throughout: the frame's own scissor boxes are narrowed to it, and
    // where the frame turns the test off the box alone remains.
    bool scissored = false;
    Box frameScissor;
    bool frameSetScissor = false;
    // Intersection with the box, empty rather than negative when the two do not meet. Example: box
    // {100, 100, 50, 50} and inner {0, 0, 120, 120} give {100, 100, 20, 20}.
    auto narrowed = [box](const Box& inner) {
        const int left = std::max(box->x, inner.x);
        const int bottom = std::max(box->y, inner.y);
        const int right = std::min(box->x + box->width, inner.x + inner.width);
        const int top = std::min(box->y + box->height, inner.y + inner.height);
        return Box{left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
    };
    // Before any command the box is the scissor, so everything replayed is limited to it.
    if (box) {
        target_->Enable(GlCapability::ScissorTest);
        target_->Scissor(box->x, box->y, box->width, box->height);
    }
    for (const Command& command : frame.commands) {
        const double* v = command.values;
        switch (command.op) {
            case Op::Viewport:
                view = v;
                // The values were recorded from ints, so the casts give them back exactly.
                target_->Viewport(integer(v[0]), integer(v[1]), integer(v[2]), integer(v[3]));
                break;
            case Op::Ortho:
                projection = v;
                target_->OrthoProjection(v[0], v[1], v[2], v[3]);
                break;
            case Op::VertexArrays:
                target_->VertexArrays(frame.vertices.data());
                break;
            case Op::Enable:
                if (box && static_cast<GlCapability>(integer(v[0])) == GlCapability::ScissorTest) {
                    scissored = true;  // its box follows at once
                    break;
                }
                target_->Enable(static_cast<GlCapability>(integer(v[0])));
                break;
            case Op::Disable:
                if (box && static_cast<GlCapability>(integer(v[0])) == GlCapability::ScissorTest) {
                    scissored = false;
                    // The frame's test goes off but the box's stays on: the scissor goes back to
                    // the box alone.
                    target_->Scissor(box->x, box->y, box->width, box->height);
                    break;
                }
                target_->Disable(static_cast<GlCapability>(integer(v[0])));
                break;
            case Op::BlendFunc:
                target_->BlendFunc(static_cast<GlBlendFactor>(integer(v[0])),
                                   static_cast<GlBlendFactor>(integer(v[1])));
                break;
            case Op::Scissor:
                if (box) {
                    // Remembered so the frame's own scissor box can be left in place at the end.
                    frameScissor = {integer(v[0]), integer(v[1]), integer(v[2]), integer(v[3])};
                    frameSetScissor = true;
                    // While the frame's test is off its box has no effect, so only the changed box
                    // applies.
                    const Box shown = scissored ? narrowed(frameScissor) : *box;
                    target_->Scissor(shown.x, shown.y, shown.width, shown.height);
                    break;
                }
                target_->Scissor(integer(v[0]), integer(v[1]), integer(v[2]), integer(v[3]));
                break;
            case Op::ClearColor:
                target_->ClearColor(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                                    static_cast<float>(v[3]));
                break;
            case Op::Clear:
                target_->Clear();
                break;
            case Op::DrawArrays: {
                // Each draw points the arrays at its own copy of the vertices, so it starts at vertex 0.
                const GlVertex* vertices = frame.vertices.data() + integer(v[1]);
                const auto primitive = static_cast<GlPrimitive>(integer(v[0]));
                const int count = integer(v[2]);
                target_->VertexArrays(vertices);
                // The limit keeps the kept corners, numbered from 0, within 16-bit indices.
                if (primitive == GlPrimitive::Triangles && count <= 65536 && findArea()) {
                    // The triangles kept, drawn by index in their order.
                    KeepTriangles(area, vertices, nullptr, count);
                    if (!kept_.empty()) target_->DrawTriangleElements(static_cast<int>(kept_.size()), kept_.data());
                    break;
                }
                if (primitive == GlPrimitive::TriangleFan && count >= 3 && findArea()) {
                    // A fan is its triangles (first corner, i - 1, i): left out when each of them is.
                    bool outside = true;
                    for (int i = 2; i < count && outside; ++i) {
                        outside = OutsideArea(area, vertices[0], vertices[i - 1], vertices[i]);
                    }
                    // If any triangle may touch the area, the whole fan is drawn and the scissor
                    // clips the rest.
                    if (outside) break;
                }
                // Points and lines are drawn as they are.
                target_->DrawArrays(primitive, 0, count);
                break;
            }
            case Op::DrawElements: {
                const GlVertex* vertices = frame.vertices.data() + integer(v[1]);
                const uint16_t* indices = frame.indices.data() + integer(v[3]);
                target_->VertexArrays(vertices);
                // Without an area every index is drawn, as in a full replay.
                if (findArea()) {
                    KeepTriangles(area, vertices, indices, integer(v[0]));
                    if (!kept_.empty()) target_->DrawTriangleElements(static_cast<int>(kept_.size()), kept_.data());
                    break;
                }
                target_->DrawTriangleElements(integer(v[0]), indices);
                break;
            }
            case Op::BindTexture:
                target_->BindTexture(static_cast<unsigned>(v[0]));
                break;
        }
    }
    // If the frame never set a scissor box, the changed box stays as the target's scissor box.
    if (box) {
        // The scissor state the whole frame leaves behind.
        if (frameSetScissor) target_->Scissor(frameScissor.x, frameScissor.y, frameScissor.width, frameScissor.height);
        if (!scissored) target_->Disable(GlCapability::ScissorTest);
    }
}
