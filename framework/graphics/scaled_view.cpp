// Whole-number scaling of the picture and the pointer's way back to it.
#include "framework/graphics/scaled_view.h"

#include <algorithm>
#include <cmath>

int FitScale(int areaWidth, int areaHeight, int width, int height) {
    if (width <= 0 || height <= 0) return 1;
    return std::max(1, std::min(areaWidth / width, areaHeight / height));
}

ScaledView PlaceScaled(int framebufferWidth, int framebufferHeight, int width, int height) {
    ScaledView v;
    v.scale = FitScale(framebufferWidth, framebufferHeight, width, height);
    v.width = width * v.scale;
    v.height = height * v.scale;
    // A framebuffer smaller than the picture shows its top-left part.
    v.x = std::max(0, (framebufferWidth - v.width) / 2);
    v.y = std::max(0, (framebufferHeight - v.height) / 2);
    return v;
}

void WindowToPicture(double windowX, double windowY, int windowWidth, int windowHeight,
                     int framebufferWidth, int framebufferHeight, int width, int height,
                     float* pictureX, float* pictureY) {
    *pictureX = *pictureY = kPointerOutside;
    if (windowWidth <= 0 || windowHeight <= 0 || !std::isfinite(windowX) ||
        !std::isfinite(windowY)) {
        return;
    }
    const ScaledView v = PlaceScaled(framebufferWidth, framebufferHeight, width, height);
    // Window units to framebuffer pixels, then to the picture pixel drawn there:
    // a whole pixel, so that every control covers the same pixels at every scale.
    const double fx = windowX * framebufferWidth / windowWidth;
    const double fy = windowY * framebufferHeight / windowHeight;
    const double px = std::floor((fx - v.x) / v.scale);
    const double py = std::floor((fy - v.y) / v.scale);
    if (px < 0 || py < 0 || px >= width || py >= height) return;
    *pictureX = static_cast<float>(px);
    *pictureY = static_cast<float>(py);
}
