// Recording, comparing and replaying a frame's OpenGL calls.
#include "platform/GlFrameCache.h"

#include <algorithm>
#include <cstring>

bool GlFrameCache::Frame::SameAs(const Frame& other) const {
    // Vertices are plain bytes (four floats and four colour bytes, no padding): compared as such.
    return commands == other.commands && indices == other.indices && vertices.size() == other.vertices.size() &&
           (vertices.empty() ||
            std::memcmp(vertices.data(), other.vertices.data(), vertices.size() * sizeof(GlVertex)) == 0);
}

void GlFrameCache::Frame::Clear() {
    commands.clear();
    vertices.clear();
    indices.clear();
}

void GlFrameCache::BeginFrame() {
    frame_.Clear();
    recording_ = true;
    texturesChanged_ = false;
}

bool GlFrameCache::EndFrame() {
    recording_ = false;
    if (shown_.valid && !texturesChanged_ && frame_.SameAs(shown_)) return false;
    Replay(frame_);
    std::swap(frame_, shown_);  // keeps both buffers' capacity: a frame does not allocate once warmed up
    shown_.valid = true;
    return true;
}

void GlFrameCache::Record(Op op, double a, double b, double c, double d) {
    frame_.commands.push_back({op, {a, b, c, d}});
}

unsigned GlFrameCache::GenTexture() {
    texturesChanged_ = true;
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
    if (arrays_ && count > 0) frame_.vertices.insert(frame_.vertices.end(), arrays_ + first, arrays_ + first + count);
    Record(Op::DrawArrays, static_cast<double>(primitive), static_cast<double>(offset), count);
}

void GlFrameCache::DrawTriangleElements(int indexCount, const uint16_t* indices) {
    if (!recording_) return target_->DrawTriangleElements(indexCount, indices);
    const size_t vertexOffset = frame_.vertices.size();
    const size_t indexOffset = frame_.indices.size();
    int vertexCount = 0;
    if (indexCount > 0) {
        vertexCount = *std::max_element(indices, indices + indexCount) + 1;
        frame_.indices.insert(frame_.indices.end(), indices, indices + indexCount);
        if (arrays_) frame_.vertices.insert(frame_.vertices.end(), arrays_, arrays_ + vertexCount);
    }
    Record(Op::DrawElements, indexCount, static_cast<double>(vertexOffset), vertexCount,
           static_cast<double>(indexOffset));
}

void GlFrameCache::BindTexture(unsigned texture) {
    if (!recording_ || bindingNewTexture_) target_->BindTexture(texture);
    bindingNewTexture_ = false;
    if (recording_) Record(Op::BindTexture, texture);
}

void GlFrameCache::Replay(const Frame& frame) {
    auto integer = [](double value) { return static_cast<int>(value); };
    for (const Command& command : frame.commands) {
        const double* v = command.values;
        switch (command.op) {
            case Op::Viewport:
                target_->Viewport(integer(v[0]), integer(v[1]), integer(v[2]), integer(v[3]));
                break;
            case Op::Ortho:
                target_->OrthoProjection(v[0], v[1], v[2], v[3]);
                break;
            case Op::VertexArrays:
                target_->VertexArrays(frame.vertices.data());
                break;
            case Op::Enable:
                target_->Enable(static_cast<GlCapability>(integer(v[0])));
                break;
            case Op::Disable:
                target_->Disable(static_cast<GlCapability>(integer(v[0])));
                break;
            case Op::BlendFunc:
                target_->BlendFunc(static_cast<GlBlendFactor>(integer(v[0])),
                                   static_cast<GlBlendFactor>(integer(v[1])));
                break;
            case Op::Scissor:
                target_->Scissor(integer(v[0]), integer(v[1]), integer(v[2]), integer(v[3]));
                break;
            case Op::ClearColor:
                target_->ClearColor(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                                    static_cast<float>(v[3]));
                break;
            case Op::Clear:
                target_->Clear();
                break;
            case Op::DrawArrays:
                // Each draw points the arrays at its own copy of the vertices, so it starts at vertex 0.
                target_->VertexArrays(frame.vertices.data() + integer(v[1]));
                target_->DrawArrays(static_cast<GlPrimitive>(integer(v[0])), 0, integer(v[2]));
                break;
            case Op::DrawElements:
                target_->VertexArrays(frame.vertices.data() + integer(v[1]));
                target_->DrawTriangleElements(integer(v[0]), frame.indices.data() + integer(v[3]));
                break;
            case Op::BindTexture:
                target_->BindTexture(static_cast<unsigned>(v[0]));
                break;
        }
    }
}
