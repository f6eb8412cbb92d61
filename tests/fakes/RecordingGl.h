// A GL layer that records the renderer's calls: every call as a line of text, and every draw with the
// vertices it reads from the client arrays. Images come from an in-memory table of decoded files.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/GlCalls.h"

// The public fields up to `calls` script what the queries answer; the fields after it collect
// records until forget clears them.
class RecordingGl : public GlCalls {
public:
    // One entry per DrawArrays or DrawTriangleElements call; `texture` is the bound texture only
    // while Texture2D is enabled, otherwise 0.
    struct Draw {
        std::string call;  // "elements" (indexed quads), "points", "lines", "triangles" or "fan"
        int count = 0;     // indices for "elements", vertices otherwise
        bool textured = false;
        unsigned texture = 0;
        std::vector<GlVertex> vertices;
        std::vector<uint16_t> indices;  // for "elements"
    };
    struct Upload {
        int width, height;
        GlPixelFormat format;
        std::vector<uint8_t> pixels;
    };

    // Scripted answers.
    int generation = 1;
    int windowWidth = 640, windowHeight = 475;
    int framebufferWidth = 640, framebufferHeight = 475;
    std::vector<unsigned> errors;  // answers of getError, in order; 0 once used up
    std::map<String, PixelImage> files;
    bool showsBoxes = false;  // the window can be shown a box of the back buffer

    // What happened.
    std::vector<std::string> calls;
    std::vector<Draw> draws;
    std::vector<Upload> uploads;
    std::vector<unsigned> deleted;

    // Clears only the records: scripted answers, the bound texture and the texture counter stay,
    // so ids keep rising after it.
    void forget() {
        calls.clear();
        draws.clear();
        uploads.clear();
        deleted.clear();
    }
    // Counts lines starting with `prefix`, so "clear" also matches every "clearColor ..." line.
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& call : calls) n += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    int ContextGeneration() override { return generation; }
    void WindowSize(int& w, int& h) override {
        w = windowWidth;
        h = windowHeight;
    }
    void FramebufferSize(int& w, int& h) override {
        w = framebufferWidth;
        h = framebufferHeight;
    }
    // An unknown path returns false and leaves `image` untouched.
    bool LoadImageData(const String& path, PixelImage& image) override {
        auto found = files.find(path);
        if (found == files.end()) return false;
        image = found->second;
        return true;
    }

    bool CanShowBackBufferBox() override { return showsBoxes; }
    void ShowBackBufferBox(int x, int y, int w, int h) override { log("showBox", {x, y, w, h}); }

    void Viewport(int x, int y, int w, int h) override { log("viewport", {x, y, w, h}); }
    // The bounds are truncated to int in the log, so 0.5 is logged as 0.
    void OrthoProjection(double left, double right, double bottom, double top) override {
        log("ortho",
            {static_cast<int>(left), static_cast<int>(right), static_cast<int>(bottom), static_cast<int>(top)});
    }
    // Only the pointer is kept; each later draw copies its vertices from it, so the array must
    // still hold them at draw time.
    void VertexArrays(const GlVertex* vertices) override {
        arrays_ = vertices;
        calls.push_back("vertexArrays");
    }
    // Only Texture2D changes `texturing_`, which decides whether the next draws record the bound
    // texture.
    void Enable(GlCapability capability) override {
        if (capability == GlCapability::Texture2D) texturing_ = true;
        calls.push_back("enable " + Name(capability));
    }
    void Disable(GlCapability capability) override {
        if (capability == GlCapability::Texture2D) texturing_ = false;
        calls.push_back("disable " + Name(capability));
    }
    void BlendFunc(GlBlendFactor source, GlBlendFactor destination) override {
        calls.push_back("blendFunc " + Name(source) + " " + Name(destination));
    }
    void Scissor(int x, int y, int w, int h) override { log("scissor", {x, y, w, h}); }
    // std::to_string writes six decimals, so 1 is logged as "1.000000".
    void ClearColor(float r, float g, float b, float a) override {
        calls.push_back("clearColor " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) + " " +
                        std::to_string(a));
    }
    void Clear() override { calls.push_back("clear"); }

    void DrawArrays(GlPrimitive primitive, int first, int n) override {
        static const char* kNames[] = {"points", "lines", "triangles", "fan"};
        // The name is picked by the primitive's numeric value, in the order points, lines,
        // triangles, fan; n vertices from `first` are copied.
        record(kNames[static_cast<int>(primitive)], n, first, n);
    }
    void DrawTriangleElements(int indexCount, const uint16_t* indices) override {
        int highest = -1;
        // The vertices copied are 0 to the highest index: indices {0,1,2,2,3,0} copy four; with no
        // indices `highest` stays -1 and none are copied.
        for (int i = 0; i < indexCount; ++i) highest = std::max(highest, static_cast<int>(indices[i]));
        record("elements", indexCount, 0, highest + 1);
        draws.back().indices.assign(indices, indices + indexCount);
    }

    unsigned GenTexture() override {
        calls.push_back("genTexture");
        // Ids start at 1 and are never reused, even after DeleteTexture.
        return ++lastTexture_;
    }
    void BindTexture(unsigned texture) override {
        bound_ = texture;
        log("bindTexture", {static_cast<int>(texture)});
    }
    void DeleteTexture(unsigned texture) override {
        deleted.push_back(texture);
        log("deleteTexture", {static_cast<int>(texture)});
    }
    void TextureParametersNearestClamp() override { calls.push_back("textureParametersNearestClamp"); }
    void TexImage2D(int w, int h, GlPixelFormat format) override {
        log("texImage2D", {w, h, static_cast<int>(format)});
    }
    unsigned GetError() override {
        // Each answer is used once, front first; once the list is empty every call gives 0.
        if (errors.empty()) return 0;
        unsigned error = errors.front();
        errors.erase(errors.begin());
        return error;
    }
    void PixelStoreUnpackAlignment(int alignment) override { log("unpackAlignment", {alignment}); }
    void TexSubImage2D(int w, int h, GlPixelFormat format, const uint8_t* pixels) override {
        log("texSubImage2D", {w, h, static_cast<int>(format)});
        // The byte count is width × height × the format's numeric value, so a 2 × 3 upload with
        // value 4 copies 24 bytes from `pixels`.
        const size_t size = static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(format);
        uploads.push_back({w, h, format, std::vector<uint8_t>(pixels, pixels + size)});
    }

private:
    static std::string Name(GlCapability c) {
        // Any capability other than Blend and Texture2D is logged as ScissorTest, and any factor
        // other than One as OneMinusSourceAlpha.
        return c == GlCapability::Blend ? "Blend" : c == GlCapability::Texture2D ? "Texture2D" : "ScissorTest";
    }
    static std::string Name(GlBlendFactor f) { return f == GlBlendFactor::One ? "One" : "OneMinusSourceAlpha"; }
    // One line of the name and its values, as "viewport 0 0 640 475".
    void log(const std::string& name, std::initializer_list<int> values) {
        std::string line = name;
        for (int v : values) line += " " + std::to_string(v);
        calls.push_back(line);
    }
    // The call line holds only the name and count, as "elements 6"; the vertices go into the Draw
    // entry.
    void record(const std::string& call, int count, int firstVertex, int vertexCount) {
        calls.push_back(call + " " + std::to_string(count));
        Draw draw{call, count, texturing_, texturing_ ? bound_ : 0u, {}, {}};
        if (arrays_) draw.vertices.assign(arrays_ + firstVertex, arrays_ + firstVertex + vertexCount);
        draws.push_back(std::move(draw));
    }

    // Null until VertexArrays is called; draws before that record no vertices.
    const GlVertex* arrays_ = nullptr;
    bool texturing_ = false;
    unsigned bound_ = 0;
    unsigned lastTexture_ = 0;
};
