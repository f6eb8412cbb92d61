// Putting images on the window with MIT-SHM or XPutImage.
#include "devices/glfw/XImageWindow.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "devices/glfw/ImageData.h"

// Holds the X objects behind the picture: the display and window are GLFW's and are never closed
// here, while the GC, the image and any shared segment belong to this struct.
struct XImageWindow::Native {
    Display* display = nullptr;
    ::Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool shared = false;
    bool direct = false;  // the image's pixels are 32 bits of 0x00RRGGBB: rows are copied as they are

    // For a shared image, the server is told to detach and XSync waits until it has done so. Only
    // then does the process detach its own mapping, so the server never reads a segment that has
    // gone.
    ~Native() {
        if (image) {
            if (shared) {
                XShmDetach(display, &segment);
                XSync(display, False);
            }
            XDestroyImage(image);  // frees the data of a plain image; a shared one's data is the segment
            if (shared) shmdt(segment.shmaddr);
        }
        if (gc) XFreeGC(display, gc);
    }
};

namespace {

// XShmAttach reports a refused segment as an asynchronous X error, not as a return value. The
// handler below records that error here while CreateSharedImage attaches.
bool shmAttachFailed = false;

int NoteShmAttachError(Display*, XErrorEvent*) {
    shmAttachFailed = true;
    return 0;
}

// A shared image of the window's size, or none when the server has no MIT-SHM, the segment cannot be made, or
// the server cannot attach it (a remote display).
XImage* CreateSharedImage(Display* display, Visual* visual, int depth, int width, int height,
                          XShmSegmentInfo& segment) {
    if (!XShmQueryExtension(display)) return nullptr;
    XImage* image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment,
                                    static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!image) return nullptr;
    // The segment holds exactly the image's rows, padding included: a 640-pixel-wide image at 32
    // bits per pixel has 2560 bytes per line, so 480 rows take 1,228,800 bytes.
    segment.shmid =
        shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height), IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        XDestroyImage(image);
        return nullptr;
    }
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    // Marked for removal at once: the segment goes when both sides have detached, even if the program dies.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    // shmat signals failure with (void*)-1. The data pointer is cleared first so that
    // XDestroyImage does not free memory it never allocated.
    if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
        image->data = nullptr;
        XDestroyImage(image);
        return nullptr;
    }
    segment.readOnly = False;
    // This sync delivers errors from earlier requests to the previous handler, so they are not
    // mistaken for a failed attach.
    XSync(display, False);
    auto previous = XSetErrorHandler(NoteShmAttachError);
    shmAttachFailed = false;
    // The XSync inside the condition makes the server process the attach, so any error from it has
    // reached the handler before the flag is read.
    const bool attached = XShmAttach(display, &segment) && (XSync(display, False), !shmAttachFailed);
    XSetErrorHandler(previous);
    if (!attached) {
        shmdt(segment.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        return nullptr;
    }
    return image;
}

}  // namespace

// The zoom is clamped to at least 1. Without a display or window the constructor returns with no
// image, and ShowBox then draws nothing.
XImageWindow::XImageWindow(GLFWwindow* window, int pictureWidth, int pictureHeight, int zoom)
    : native_(std::make_unique<Native>()),
      pictureWidth_(pictureWidth),
      pictureHeight_(pictureHeight),
      zoom_(std::max(1, zoom)) {
    Native& n = *native_;
    n.display = glfwGetX11Display();
    n.window = glfwGetX11Window(window);
    if (!n.display || !n.window) return;
    XWindowAttributes attributes{};
    XGetWindowAttributes(n.display, n.window, &attributes);
    n.gc = XCreateGC(n.display, n.window, 0, nullptr);
    // The image covers the whole zoomed picture: a 320 × 200 picture at zoom 3 needs a 960 × 600
    // image.
    const int width = pictureWidth_ * zoom_;
    const int height = pictureHeight_ * zoom_;
    n.image = CreateSharedImage(n.display, attributes.visual, attributes.depth, width, height, n.segment);
    n.shared = n.image != nullptr;
    // Without MIT-SHM the pixels live in a zeroed client buffer, which XDestroyImage frees along
    // with the image.
    if (!n.image) {
        n.image = XCreateImage(n.display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0,
                               nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
        if (n.image) {
            n.image->data = static_cast<char*>(
                std::calloc(static_cast<size_t>(n.image->bytes_per_line) * static_cast<size_t>(height), 1));
        }
    }
    if (n.image) {
        // Rows are copied as 32-bit words in this machine's (little-endian) order.
        n.direct = n.image->bits_per_pixel == 32 && n.image->red_mask == 0xFF0000 && n.image->green_mask == 0xFF00 &&
                   n.image->blue_mask == 0xFF && n.image->byte_order == LSBFirst;
    }
}

XImageWindow::~XImageWindow() = default;

bool XImageWindow::LoadImageData(const String& path, PixelImage& image) { return ::LoadImageData(path, image); }

// The box is clipped to the picture. Each picture row is written zoom times, and each pixel zoom
// times across; `width` is the row stride of `pixels`. With zoom 2, a box at x = 2 of width 3
// fills image columns 4 to 9.
void XImageWindow::ShowBox(const uint32_t* pixels, int width, const PixelBox& box) {
    Native& n = *native_;
    if (!n.image || box.Empty()) return;
    const PixelBox inside = Intersection(box, {0, 0, pictureWidth_, pictureHeight_});
    if (inside.Empty()) return;
    for (int y = inside.y; y < inside.y + inside.height; ++y) {
        const uint32_t* source = &pixels[static_cast<size_t>(y) * static_cast<size_t>(width)];
        for (int row = y * zoom_; row < (y + 1) * zoom_; ++row) {
            if (n.direct) {
                auto* target = reinterpret_cast<uint32_t*>(
                    n.image->data + static_cast<size_t>(row) * static_cast<size_t>(n.image->bytes_per_line));
                // At zoom 1 a row of the box is one contiguous run, so it is copied in a single
                // memcpy.
                if (zoom_ == 1) {
                    std::memcpy(&target[inside.x], &source[inside.x], static_cast<size_t>(inside.width) * 4);
                } else {
                    for (int x = inside.x; x < inside.x + inside.width; ++x) {
                        std::fill_n(&target[x * zoom_], zoom_, source[x]);
                    }
                }
            } else {
                // Any other pixel layout goes through XPutPixel, which converts each value into
                // the image's own format, one pixel at a time.
                for (int x = inside.x; x < inside.x + inside.width; ++x) {
                    for (int column = x * zoom_; column < (x + 1) * zoom_; ++column) {
                        XPutPixel(n.image, column, row, source[x]);
                    }
                }
            }
        }
    }
    // Only the zoomed box is sent, at the same position in the image and in the window.
    const int x = inside.x * zoom_, y = inside.y * zoom_;
    const auto w = static_cast<unsigned>(inside.width * zoom_), h = static_cast<unsigned>(inside.height * zoom_);
    if (n.shared) {
        XShmPutImage(n.display, n.window, n.gc, n.image, x, y, x, y, w, h, False);
        // The server reads the shared pixels while it handles the request: the next frame writes them only
        // after that.
        XSync(n.display, False);
    } else {
        XPutImage(n.display, n.window, n.gc, n.image, x, y, x, y, w, h);
        XFlush(n.display);
    }
}

// Width and height are set even when the result comes back empty. The XSync lets every image put
// before it be drawn before the window is read.
std::vector<uint32_t> XImageWindow::ReadWindow(int& width, int& height) const {
    const Native& n = *native_;
    width = pictureWidth_ * zoom_;
    height = pictureHeight_ * zoom_;
    std::vector<uint32_t> result;
    if (!n.display) return result;
    XSync(n.display, False);
    XImage* image = XGetImage(n.display, n.window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image) return result;
    result.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Only the low 24 bits of each pixel value are kept.
            result[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
        }
    }
    XDestroyImage(image);
    return result;
}
