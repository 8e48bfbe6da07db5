// The picture's whole-number scale, its place in a framebuffer, and the pointer
// mapped back to picture pixels at several scales, on the bars and on a scaled
// display.
#include <gtest/gtest.h>

#include "framework/graphics/scaled_view.h"

namespace {

constexpr int kW = 640, kH = 475;

TEST(ScaledView, TheLargestWholeScaleThatFits) {
    struct Case {
        int width, height, scale;
    } cases[] = {
        {1920, 1080, 2}, {3840, 2160, 4}, {800, 600, 1}, {640, 475, 1}, {1279, 950, 1},
        {1280, 949, 1},  {1280, 950, 2},  {320, 200, 1},  {0, 0, 1},    {2560, 1440, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitScale(c.width, c.height, kW, kH), c.scale) << c.width << " x " << c.height;
    }
}

TEST(ScaledView, ThePictureIsCentredOnTheBars) {
    const ScaledView fit = PlaceScaled(1280, 950, kW, kH);
    EXPECT_EQ(fit.scale, 2);
    EXPECT_EQ(fit.x, 0);
    EXPECT_EQ(fit.y, 0);
    const ScaledView full = PlaceScaled(1920, 1080, kW, kH);
    EXPECT_EQ(full.scale, 2);
    EXPECT_EQ(full.x, 320);
    EXPECT_EQ(full.y, 65);
    EXPECT_EQ(full.width, 1280);
    EXPECT_EQ(full.height, 950);
    // Smaller than the picture: its top-left part, from the corner.
    const ScaledView small = PlaceScaled(600, 400, kW, kH);
    EXPECT_EQ(small.scale, 1);
    EXPECT_EQ(small.x, 0);
    EXPECT_EQ(small.y, 0);
}

TEST(ScaledView, ThePointerLandsOnThePicturePixelUnderIt) {
    struct Case {
        double x, y;
        int window[2], framebuffer[2];
        float px, py;  // kPointerOutside on the bars
    } cases[] = {
        // 1x, exact.
        {100, 50, {640, 475}, {640, 475}, 100, 50},
        {639, 474, {640, 475}, {640, 475}, 639, 474},
        // 2x: both screen pixels of a picture pixel land on it.
        {200, 100, {1280, 950}, {1280, 950}, 100, 50},
        {201, 101, {1280, 950}, {1280, 950}, 100, 50},
        {1279, 949, {1280, 950}, {1280, 950}, 639, 474},
        // 3x with fractional pointer positions.
        {302.9, 5.5, {1920, 1425}, {1920, 1425}, 100, 1},
        // Fullscreen 1920 x 1080 at 2x: bars of 320 left and right, 65 above and below.
        {320, 65, {1920, 1080}, {1920, 1080}, 0, 0},
        {319, 500, {1920, 1080}, {1920, 1080}, kPointerOutside, kPointerOutside},
        {1600, 500, {1920, 1080}, {1920, 1080}, kPointerOutside, kPointerOutside},
        {900, 64, {1920, 1080}, {1920, 1080}, kPointerOutside, kPointerOutside},
        {900, 1015, {1920, 1080}, {1920, 1080}, kPointerOutside, kPointerOutside},
        {1599, 1014, {1920, 1080}, {1920, 1080}, 639, 474},
        // A scaled display: the window is 640 x 475 units over 1280 x 950 pixels.
        {100, 50, {640, 475}, {1280, 950}, 100, 50},
        {100.5, 50.5, {640, 475}, {1280, 950}, 100, 50},
        // A window resized by hand: 2x centred in 1400 x 1000.
        {60, 25, {1400, 1000}, {1400, 1000}, 0, 0},
        {59, 25, {1400, 1000}, {1400, 1000}, kPointerOutside, kPointerOutside},
        // Left of and above the window.
        {-1, 10, {640, 475}, {640, 475}, kPointerOutside, kPointerOutside},
    };
    for (const Case& c : cases) {
        float px = 0, py = 0;
        WindowToPicture(c.x, c.y, c.window[0], c.window[1], c.framebuffer[0], c.framebuffer[1],
                        kW, kH, &px, &py);
        EXPECT_EQ(px, c.px) << "pointer " << c.x << ", " << c.y << " in " << c.window[0];
        EXPECT_EQ(py, c.py) << "pointer " << c.x << ", " << c.y << " in " << c.window[0];
    }
}

}  // namespace
