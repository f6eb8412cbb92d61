// Vertex batching, colour packing and texture upload of the OpenGL renderer.
#include "platform/GlRenderer.h"

#include <algorithm>

namespace {

std::array<uint16_t, kQuadIndexCount> MakeQuadIndices() {
    std::array<uint16_t, kQuadIndexCount> indices{};
    // Corners are numbered as AddQuad writes them: quad 1 gives 4, 5, 6, 4, 6, 7, and the largest
    // index, 1023, fits in uint16_t.
    for (int k = 0; k < kBatchQuads; ++k) {
        const int first = 4 * k;
        const int corners[6] = {first, first + 1, first + 2, first, first + 2, first + 3};
        for (int i = 0; i < 6; ++i) indices[static_cast<size_t>(6 * k + i)] = static_cast<uint16_t>(corners[i]);
    }
    return indices;
}

}  // namespace

const std::array<uint16_t, kQuadIndexCount>& QuadIndices() {
    static const std::array<uint16_t, kQuadIndexCount> indices = MakeQuadIndices();
    return indices;
}

int NextPowerOfTwo(int size) {
    int power = 1;
    while (power < size && power < (1 << 30)) power <<= 1;
    return power;
}

GlSurface::~GlSurface() {
    // A texture of an older context went with that context; only a current one is ours to delete.
    if (generation > 0 && generation == gl_->ContextGeneration()) gl_->DeleteTexture(texture);
}

GlRenderer::GlRenderer(std::shared_ptr<GlCalls> gl, GlRendererOptions options)
    : gl_(std::move(gl)), skipInvisible_(options.skipInvisible) {
    gl_->WindowSize(width_, height_);
}

int GlRenderer::BeginFrame() {
    gl_->WindowSize(width_, height_);
    int framebufferWidth = 0, framebufferHeight = 0;
    gl_->FramebufferSize(framebufferWidth, framebufferHeight);
    // Whole framebuffer pixels per window unit: a 640-wide window in a 1280-pixel framebuffer
    // gives 2; a zero width gives 1 instead of dividing by zero.
    zoom_ = width_ > 0 ? std::max(1, framebufferWidth / width_) : 1;
    gl_->Viewport(0, 0, framebufferWidth, framebufferHeight);
    // One unit is one window pixel, y grows downwards.
    gl_->OrthoProjection(0, width_, height_, 0);
    // Pointed once per frame at the start of vertices_; every flush draws from index 0 because it
    // resets vertexCount_ afterwards.
    gl_->VertexArrays(vertices_.data());
    gl_->Enable(GlCapability::Blend);
    blendEnabled_ = true;
    gl_->BlendFunc(GlBlendFactor::One, GlBlendFactor::OneMinusSourceAlpha);
    additive_ = false;
    gl_->Disable(GlCapability::Texture2D);
    // Drops anything queued before the frame without drawing it, and forgets the batch's primitive
    // and surface so the first Admit starts a new batch.
    EmptyBatch();
    return 1;
}

void GlRenderer::EndFrame() { flush(); }

std::shared_ptr<Surface> GlRenderer::LoadSurface(const String& path) {
    PixelImage image;
    if (!gl_->LoadImageData(path, image)) return nullptr;
    auto surface = std::make_shared<GlSurface>(gl_);
    // The scales set here hold while there is no context; BindSurface replaces them when it makes
    // the texture.
    if (!FillSurface(*surface, std::move(image))) return nullptr;
    surface->format = static_cast<GlPixelFormat>(surface->depth);
    surface->uScale = 1.0f / static_cast<float>(surface->width);
    surface->vScale = 1.0f / static_cast<float>(surface->height);
    BindSurface(*surface);
    return surface;
}

void GlRenderer::BindSurface(GlSurface& surface) {
    const int generation = gl_->ContextGeneration();
    // With generation 0 there is no context to make a texture in; the surface is left untouched
    // and gets its texture on a later bind.
    if (generation == 0) return;
    if (surface.generation == generation) {
        gl_->BindTexture(surface.texture);
        return;
    }
    // A surface never bound, or bound in another context, gets a new texture made from the decoded
    // pixels it still holds.
    surface.generation = generation;
    surface.texture = gl_->GenTexture();
    gl_->BindTexture(surface.texture);
    gl_->TextureParametersNearestClamp();
    int textureWidth = surface.width;
    int textureHeight = surface.height;
    gl_->TexImage2D(textureWidth, textureHeight, surface.format);
    if (gl_->GetError() != 0) {
        // Drivers without non-power-of-two textures: a larger texture, sampled only in its used corner.
        textureWidth = NextPowerOfTwo(surface.width);
        textureHeight = NextPowerOfTwo(surface.height);
        gl_->TexImage2D(textureWidth, textureHeight, surface.format);
    }
    // Scales come from the texture actually made: a 100×30 surface in a 128×32 texture has u
    // 100/128 at its right edge.
    surface.uScale = 1.0f / static_cast<float>(textureWidth);
    surface.vScale = 1.0f / static_cast<float>(textureHeight);
    // Rows of one-, two- or three-byte pixels need not be whole multiples of four bytes.
    gl_->PixelStoreUnpackAlignment(1);
    gl_->TexSubImage2D(surface.width, surface.height, surface.format, surface.pixels.data());
}

void GlRenderer::ClearScreen(float r, float g, float b) {
    EmptyBatch();  // whatever was queued would be cleared away anyway
    gl_->ClearColor(r / 255, g / 255, b / 255, 1);
    gl_->Clear();
}

void GlRenderer::SetAlpha(float a) {
    alpha_ = a;
    // No flush: the colour is copied into each vertex as it is queued, so vertices already queued
    // keep theirs.
    packedColour_ = PackColour(red_, green_, blue_, alpha_);
}

void GlRenderer::SetColor(float r, float g, float b) {
    red_ = r;
    green_ = g;
    blue_ = b;
    packedColour_ = PackColour(red_, green_, blue_, alpha_);
}

void GlRenderer::SetBlend(int mode) {
    // Queued vertices are drawn first, because the blend function applies to the whole draw call
    // they will make.
    flush();
    additive_ = mode == 1;
    gl_->BlendFunc(GlBlendFactor::One, mode == 1 ? GlBlendFactor::One : GlBlendFactor::OneMinusSourceAlpha);
}

void GlRenderer::SetScissor(int x, int y, int w, int h) {
    flush();
    // A box of the whole window turns the scissor test off rather than setting it.
    if (x == 0 && y == 0 && w == width_ && h == height_) {
        gl_->Disable(GlCapability::ScissorTest);
        return;
    }
    // With window height 200 and zoom 2, a box at y 10 of height 50 becomes framebuffer y (200 -
    // 10 - 50) × 2 = 280.
    gl_->Enable(GlCapability::ScissorTest);
    // In framebuffer pixels, y counted from the bottom.
    gl_->Scissor(x * zoom_, (height_ - y - h) * zoom_, w * zoom_, h * zoom_);
}

void GlRenderer::SetTransform(float ix, float iy, float jx, float jy, float tx, float ty) {
    transform_ = {ix, iy, jx, jy, tx, ty};
    // Applied per vertex in AddQuad, so no flush is needed; transformed_ lets the identity case
    // skip the arithmetic.
    transformed_ = !(ix == 1 && iy == 0 && jx == 0 && jy == 1 && tx == 0 && ty == 0);
}

// An opaque fill of the whole window under alpha blending sets every pixel (inside the scissor, as a clear
// does) to its colour, whatever was there or queued: it is made a clear, which costs far less.
void GlRenderer::FillRect(float x, float y, float w, float h) {
    const bool wholeWindow = x == 0 && y == 0 && w == static_cast<float>(width_) && h == static_cast<float>(height_);
    // Taken only when nothing else changes what the fill leaves: no transform, normal blending and
    // a fully opaque packed alpha.
    if (skipInvisible_ && wholeWindow && !transformed_ && !additive_ && packedColour_[3] == 255) {
        EmptyBatch();
        gl_->ClearColor(packedColour_[0] / 255.0f, packedColour_[1] / 255.0f, packedColour_[2] / 255.0f, 1);
        gl_->Clear();
        return;
    }
    AddQuad(nullptr, x, y, w, h, 0, 0, 0, 0);
}

void GlRenderer::DrawSurface(Surface& surface, float x, float y) {
    // Every surface this renderer is given was made by its loadSurface.
    auto& glSurface = static_cast<GlSurface&>(surface);
    const float w = static_cast<float>(surface.width);
    const float h = static_cast<float>(surface.height);
    if (skipInvisible_ && glSurface.TransparentColumns(0, w)) return;
    AddQuad(&glSurface, x, y, w, h, 0, 0, w * glSurface.uScale, h * glSurface.vScale);
}

void GlRenderer::DrawSurfacePart(Surface& surface, float x, float y, float srcX, float srcY, float srcW, float srcH) {
    auto& glSurface = static_cast<GlSurface&>(surface);
    if (skipInvisible_ && glSurface.TransparentColumns(srcX, srcW)) return;
    AddQuad(&glSurface, x, y, srcW, srcH, srcX * glSurface.uScale, srcY * glSurface.vScale,
            (srcX + srcW) * glSurface.uScale, (srcY + srcH) * glSurface.vScale);
}

void GlRenderer::AddQuad(GlSurface* surface, float x, float y, float w, float h, float u0, float v0, float u1,
                         float v1) {
    GlVertex* quad = Admit(4, surface);
    // Marks the batch so that flush keeps blending on for it.
    if (packedColour_[3] != 255) batchTranslucent_ = true;
    // Corners go top-left, top-right, bottom-right, bottom-left, the order that QuadIndices splits
    // into triangles 0, 1, 2 and 0, 2, 3.
    const float xs[4] = {x, x + w, x + w, x};
    const float ys[4] = {y, y, y + h, y + h};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        GlVertex& vertex = quad[i];
        if (transformed_) {
            const auto& t = transform_;
            // x' = x·ix + y·jx + tx and y' = x·iy + y·jy + ty.
            vertex.x = xs[i] * t[0] + ys[i] * t[2] + t[4];
            vertex.y = xs[i] * t[1] + ys[i] * t[3] + t[5];
        } else {
            vertex.x = xs[i];
            vertex.y = ys[i];
        }
        vertex.u = us[i];
        vertex.v = vs[i];
        std::copy(packedColour_.begin(), packedColour_.end(), vertex.colour);
    }
}

GlVertex* GlRenderer::Admit(int count, GlSurface* surface) {
    // A different primitive size or surface cannot share one draw call; otherwise only a full
    // batch flushes, and since 1024 is a multiple of 4, quads fill it exactly.
    if (primitiveSize_ != count || batchSurface_ != surface) {
        flush();
        primitiveSize_ = count;
        batchSurface_ = surface;
    } else if (vertexCount_ + count > kBatchVertices) {
        flush();
    }
    GlVertex* first = &vertices_[static_cast<size_t>(vertexCount_)];
    vertexCount_ += count;
    return first;
}

void GlRenderer::flush() {
    if (vertexCount_ == 0) return;
    const bool textured = batchSurface_ != nullptr;
    // Blending is turned off only for opaque, untextured batches in normal mode, and never when
    // skipInvisible_ is off.
    const bool blend = !skipInvisible_ || textured || additive_ || batchTranslucent_;
    if (blend != blendEnabled_) {
        if (blend) {
            gl_->Enable(GlCapability::Blend);
        } else {
            gl_->Disable(GlCapability::Blend);
        }
        blendEnabled_ = blend;
    }
    if (textured) {
        gl_->Enable(GlCapability::Texture2D);
        BindSurface(*batchSurface_);
    }
    switch (primitiveSize_) {
        case 1:
            gl_->DrawArrays(GlPrimitive::Points, 0, vertexCount_);
            break;
        case 2:
            gl_->DrawArrays(GlPrimitive::Lines, 0, vertexCount_);
            break;
        case 3:
            gl_->DrawArrays(GlPrimitive::Triangles, 0, vertexCount_);
            break;
        case 4:
            // Six indices for every four vertices: 8 queued vertices draw 12 indices.
            gl_->DrawTriangleElements(vertexCount_ / 4 * 6, QuadIndices().data());
            break;
        default:
            for (int start = 0; start + primitiveSize_ <= vertexCount_; start += primitiveSize_) {
                gl_->DrawArrays(GlPrimitive::TriangleFan, start, primitiveSize_);
            }
            break;
    }
    if (textured) gl_->Disable(GlCapability::Texture2D);
    // primitiveSize_ and batchSurface_ are kept, so further vertices of the same kind join the
    // next batch without another flush.
    vertexCount_ = 0;
    batchTranslucent_ = false;
}

void GlRenderer::EmptyBatch() {
    vertexCount_ = 0;
    batchTranslucent_ = false;
    // Unlike flush, this also forgets the primitive and surface; the next Admit then flushes an
    // empty batch, which draws nothing.
    primitiveSize_ = 0;
    batchSurface_ = nullptr;
}
