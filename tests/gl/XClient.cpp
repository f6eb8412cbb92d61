/*
 * Holds one Xlib display connection for the tests. Each query goes straight to the server and
 * gives a neutral value when it fails.
 */
#include "tests/gl/XClient.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xutil.h>

XClient::XClient() : display_(XOpenDisplay(nullptr)) {}

XClient::~XClient() {
    if (display_) XCloseDisplay(display_);
}

unsigned long XClient::WindowOf(GLFWwindow* window) { return glfwGetX11Window(window); }

std::vector<unsigned long> XClient::Children(unsigned long window) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<unsigned long> result;
    // A failed query returns no children instead of reading the outputs it left unset.
    if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return result;
    result.assign(children, children + count);
    if (children) XFree(children);
    return result;
}

XWindowBox XClient::Box(unsigned long window) {
    XWindowAttributes attributes{};
    // An unknown window gives an empty box that is not viewable.
    if (!XGetWindowAttributes(display_, window, &attributes)) return {};
    return {attributes.x, attributes.y, attributes.width, attributes.height, attributes.map_state == IsViewable};
}

unsigned long XClient::Pixel(unsigned long window, int x, int y) {
    XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
    // ~0ul has bits above 0xFFFFFF set, so a failed read can never equal a masked colour.
    if (!image) return ~0ul;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

void XClient::Uncover(unsigned long window) {
    // A width and height of zero reach the window's far edges, and True makes the server send an
    // exposure. The flush sends the request before the test goes on.
    XClearArea(display_, window, 0, 0, 0, 0, True);
    XFlush(display_);
}
