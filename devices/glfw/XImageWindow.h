// Shows a PixelPainter's picture in a GLFW window that has no GL context: each box is copied, zoomed, into an
// image of the window's size and put on the window through the X server's shared-memory images (MIT-SHM),
// or with plain XPutImage where the server offers none (a remote display).
//
// Threads: the main thread owns it; it speaks to the X server over GLFW's connection.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/PixelPainter.h"

struct GLFWwindow;

class XImageWindow : public PixelWindow {
public:
    // The window shows a picture of pictureWidth × pictureHeight at `zoom` pixels a unit.
    XImageWindow(GLFWwindow* window, int pictureWidth, int pictureHeight, int zoom);
    ~XImageWindow() override;
    XImageWindow(const XImageWindow&) = delete;
    XImageWindow& operator=(const XImageWindow&) = delete;

    void PictureSize(int& width, int& height) override {
        width = pictureWidth_;
        height = pictureHeight_;
    }
    bool LoadImageData(const String& path, PixelImage& image) override;
    void ShowBox(const uint32_t* pixels, int width, const PixelBox& box) override;

    // The window's pixels as the X server holds them, 0x00RRGGBB, the window's width per row; empty when they
    // cannot be read.
    std::vector<uint32_t> ReadWindow(int& width, int& height) const;

private:
    struct Native;
    std::unique_ptr<Native> native_;
    int pictureWidth_;
    int pictureHeight_;
    int zoom_;
};
