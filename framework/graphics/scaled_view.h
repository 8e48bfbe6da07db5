// A fixed-size picture shown in a window at a whole scale, centred on black, and
// the way back from a point of the window to a pixel of the picture.
#pragma once

// The largest whole scale at which a width x height picture fits the area; 1
// when even the picture itself does not fit.
int FitScale(int areaWidth, int areaHeight, int width, int height);

// Where the picture lands in a framebuffer: its top-left corner in pixels from
// the top-left, its size and its scale.
struct ScaledView {
    int x = 0, y = 0;
    int width = 0, height = 0;
    int scale = 1;
};
ScaledView PlaceScaled(int framebufferWidth, int framebufferHeight, int width, int height);

// What a pointer outside the picture (on the black bars) reads as: a point left
// of and above every control.
constexpr float kPointerOutside = -1.0f;

// The picture pixel under a window point. The window's size is in the pointer's
// units and its framebuffer in pixels; on a scaled display they differ. A point
// on the bars gives kPointerOutside for both coordinates.
void WindowToPicture(double windowX, double windowY, int windowWidth, int windowHeight,
                     int framebufferWidth, int framebufferHeight, int width, int height,
                     float* pictureX, float* pictureY);
