// A graphics device that records the drawing operations and draws no pixels. Images "exist" when the test
// gives their size; glyphs drawn from a font image (a name ending in "font.png") are read back as text runs.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Graphics.h"

class FakeSurface : public Surface {
public:
    String path;  // as the device was asked for it
};

struct DrawOp {
    enum class Kind { Clear, Colour, Rect, Surface, SurfacePart };
    Kind kind;
    float x = 0, y = 0, w = 0, h = 0;              // position and size drawn
    float srcX = 0, srcY = 0, srcW = 0, srcH = 0;  // SurfacePart: the rectangle of the surface
    float r = 0, g = 0, b = 0;                     // the colour in use (Clear: the clear colour)
    const FakeSurface* surface = nullptr;
};

struct TextRun {
    String text;
    float x, y;
    float r, g, b;
};

class RecordingGraphics : public GraphicsDevice {
public:
    // Makes the image at "kelvaron://data/<name>" loadable with this size.
    void AddImage(const String& name, int width, int height) { sizes_[u"kelvaron://data/" + name] = {width, height}; }
    int LoadsOf(const String& name) const {
        auto found = loads_.find(u"kelvaron://data/" + name);
        return found == loads_.end() ? 0 : found->second;
    }

    std::vector<DrawOp> ops;

    std::vector<DrawOp> OpsOf(DrawOp::Kind kind) const {
        std::vector<DrawOp> result;
        for (const auto& op : ops) {
            if (op.kind == kind) result.push_back(op);
        }
        return result;
    }
    // Image draws that are not glyphs of a font.
    std::vector<DrawOp> ImageOps() const {
        std::vector<DrawOp> result;
        for (const auto& op : ops) {
            if ((op.kind == DrawOp::Kind::Surface || op.kind == DrawOp::Kind::SurfacePart) && !IsFont(op.surface)) {
                result.push_back(op);
            }
        }
        return result;
    }

    // Consecutive glyphs on one line, each right after the previous one, form a run; any other operation
    // in between ends it. The glyph's character is read from its cell in the font image.
    std::vector<TextRun> TextRuns() const {
        std::vector<TextRun> runs;
        bool open = false;
        float nextX = 0;
        for (const auto& op : ops) {
            if (op.kind != DrawOp::Kind::SurfacePart || !IsFont(op.surface)) {
                open = false;
                continue;
            }
            const int border = IsPadded(op.surface) ? 1 : 0;
            const int cellWidth = op.surface->width / 96;
            const auto code = static_cast<char16_t>(32 + (static_cast<int>(op.srcX) - border) / cellWidth);
            if (!open || op.x != nextX || op.y != runs.back().y) {
                runs.push_back({String(), op.x, op.y, op.r, op.g, op.b});
                open = true;
            }
            runs.back().text += code;
            nextX = op.x + op.srcW;
        }
        return runs;
    }
    // The runs that start at (x, y), in drawing order.
    std::vector<TextRun> RunsAt(float x, float y) const {
        std::vector<TextRun> result;
        for (const auto& run : TextRuns()) {
            if (run.x == x && run.y == y) result.push_back(run);
        }
        return result;
    }
    std::optional<TextRun> RunAt(float x, float y) const {
        auto runs = RunsAt(x, y);
        if (runs.empty()) return std::nullopt;
        return runs.front();
    }

    int Width() override { return 640; }
    int Height() override { return 475; }
    int BeginFrame() override { return 1; }
    void EndFrame() override {}
    std::shared_ptr<Surface> LoadSurface(const String& path) override {
        ++loads_[path];
        auto found = sizes_.find(path);
        if (found == sizes_.end()) return nullptr;
        auto surface = std::make_shared<FakeSurface>();
        surface->path = path;
        surface->width = found->second.first;
        surface->height = found->second.second;
        return surface;
    }
    void ClearScreen(float r, float g, float b) override {
        DrawOp clear{DrawOp::Kind::Clear};
        clear.r = r;
        clear.g = g;
        clear.b = b;
        ops.push_back(clear);
    }
    void SetAlpha(float a) override { alpha = a; }
    void SetColor(float r, float g, float b) override {
        r_ = r;
        g_ = g;
        b_ = b;
        ops.push_back(op(DrawOp::Kind::Colour));
    }
    void SetBlend(int mode) override { blend = mode; }
    void SetScissor(int x, int y, int w, int h) override { scissor = {x, y, w, h}; }
    void SetTransform(float ix, float iy, float jx, float jy, float tx, float ty) override {
        transform = {ix, iy, jx, jy, tx, ty};
        ++transformsSet;
    }
    void FillRect(float x, float y, float w, float h) override {
        DrawOp rect = op(DrawOp::Kind::Rect);
        rect.x = x;
        rect.y = y;
        rect.w = w;
        rect.h = h;
        ops.push_back(rect);
    }
    void DrawSurface(Surface& surface, float x, float y) override {
        DrawOp draw = op(DrawOp::Kind::Surface);
        draw.x = x;
        draw.y = y;
        draw.w = static_cast<float>(surface.width);
        draw.h = static_cast<float>(surface.height);
        draw.surface = static_cast<const FakeSurface*>(&surface);
        ops.push_back(draw);
    }
    void DrawSurfacePart(Surface& surface, float x, float y, float srcX, float srcY, float srcW, float srcH) override {
        DrawOp draw = op(DrawOp::Kind::SurfacePart);
        draw.x = x;
        draw.y = y;
        draw.w = srcW;
        draw.h = srcH;
        draw.srcX = srcX;
        draw.srcY = srcY;
        draw.srcW = srcW;
        draw.srcH = srcH;
        draw.surface = static_cast<const FakeSurface*>(&surface);
        ops.push_back(draw);
    }

    float alpha = 1;
    int blend = 0;
    std::vector<int> scissor;
    std::vector<float> transform;
    int transformsSet = 0;

private:
    DrawOp op(DrawOp::Kind kind) const {
        DrawOp result{kind};
        result.r = r_;
        result.g = g_;
        result.b = b_;
        return result;
    }
    static bool EndsWith(const String& text, std::u16string_view suffix) {
        return text.size() >= suffix.size() && std::u16string_view(text).substr(text.size() - suffix.size()) == suffix;
    }
    // Test images named "...font.png" are fonts; "..._font.png" ones have padded cells.
    static bool IsPadded(const FakeSurface* surface) { return surface && EndsWith(surface->path, u"_font.png"); }
    static bool IsFont(const FakeSurface* surface) { return surface && EndsWith(surface->path, u"font.png"); }

    std::map<String, std::pair<int, int>> sizes_;
    std::map<String, int> loads_;
    float r_ = 255, g_ = 255, b_ = 255;
};
