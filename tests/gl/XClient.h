// A client of the test's X server of its own, to look at the program's windows as other clients (a
// screenshot tool, a window manager) see them. Apart from the tests because Xlib's names clash with the
// program's (KeyCode, KeyPress).
#pragma once

#include <vector>

struct GLFWwindow;
struct _XDisplay;

struct XWindowBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool viewable = false;
};

class XClient {
public:
    XClient();  // connects to $DISPLAY; Connected() says whether it could
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool Connected() const { return display_ != nullptr; }
    static unsigned long WindowOf(GLFWwindow* window);  // GLFW's X window
    std::vector<unsigned long> Children(unsigned long window);
    XWindowBox Box(unsigned long window);  // position within its parent, size, and whether it is shown
    // The pixel at (x, y) of the window as the server holds it (its children's pixels included), 0xRRGGBB.
    unsigned long Pixel(unsigned long window, int x, int y);
    // Has the server clear the whole window and send it an exposure, as when it is uncovered.
    void Uncover(unsigned long window);

private:
    _XDisplay* display_;
};
