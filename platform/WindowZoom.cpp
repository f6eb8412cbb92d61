// The window's zoom factor and its centred position.
#include "platform/WindowZoom.h"

#include <algorithm>
#include <cmath>

int ChoosePictureZoom(int requested, const MonitorSpace& monitor, int pictureWidth, int pictureHeight) {
    if (requested != 0) {
        // A zoom that would not fit the work area is lowered to the largest that does.
        int zoom = std::clamp(requested, kMinPictureZoom, kMaxPictureZoom);
        if (monitor.workWidth > 0 && monitor.workHeight > 0) {
            while (zoom > kMinPictureZoom &&
                   (pictureWidth * zoom > monitor.workWidth || pictureHeight * zoom > monitor.workHeight)) {
                --zoom;
            }
        }
        return zoom;
    }
    if (pictureWidth < 1 || pictureHeight < 1) return kMinPictureZoom;
    const int byArea = std::min(monitor.workWidth * 3 / 4 / pictureWidth, monitor.workHeight * 3 / 4 / pictureHeight);
    const float scale = std::isfinite(monitor.contentScale) ? monitor.contentScale : 1.0f;
    const int byScale = static_cast<int>(std::lround(std::clamp(scale, 0.0f, static_cast<float>(kMaxPictureZoom))));
    return std::clamp(std::min(byArea, byScale), kMinPictureZoom, kMaxPictureZoom);
}

int CentredPosition(int workStart, int workSize, int windowSize) { return workStart + (workSize - windowSize) / 2; }
