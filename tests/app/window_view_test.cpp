// The tracker's window on a large screen (a 1920 x 1080 Xvfb of the test's own):
// it opens at the largest whole scale with sharp pixels, clicks at scaled
// coordinates land on the control under them, Ctrl+Minus and Ctrl+Plus step the
// scale, Alt+Enter goes fullscreen and back, the title names the song and marks
// its changes, and a screen at rest is neither built nor swapped again.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/game_delegate.h"
#include "app/glfw_game.h"
#include "framework/audio/recording_audio.h"
#include "framework/graphics/graphics_device.h"
#include "framework/input/input.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/private_x_server.h"
#include "tests/support/x11_events.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
// After everything else: Xlib defines macros such as None and Button1.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

constexpr int kW = 640, kH = 475;


struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

class WindowViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return;
        display_ = new PrivateXServer("1920x1080x24");
        if (display_->Display().empty()) {
            delete display_;
            display_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }

    void SetUp() override {
        if (!display_) GTEST_SKIP() << "no Xvfb to start a 1920 x 1080 screen on";
        ::setenv("DISPLAY", display_->Display().c_str(), 1);
        ASSERT_TRUE(glfwInit());
        game = std::make_unique<BBGlfwGame>();
        GameDelegate::DeviceFactories f = GameDelegate::DefaultFactories();
        f.audio = [] { return new RecordingAudio(); };
        // The real device, its swaps counted.
        f.graphics = [this] {
            return NewGlGraphics([](int* w, int* h) { *w = kW, *h = kH; },
                                 [this] { ++swaps, game->SwapBuffers(); },
                                 [this](int* w, int* h) { game->FramebufferSize(w, h); },
                                 BBGlfwGame::ProcAddress);
        };
        GameDelegate::SetFactories(f);
        engine = MakeFreshEngine(false);
        const int scale = BBGlfwGame::StartScale();
        game->SetGlfwWindow(kW * scale, kH * scale, 8, 8, 8, 0, 0, 0, false);
        game->StartGame();
        game->RenderGame();
        sender = XOpenDisplay(nullptr);
        ASSERT_NE(sender, nullptr);
        window = glfwGetX11Window(game->Window());
        XSync(sender, False);
        for (int i = 0; i < 5; ++i) glfwWaitEventsTimeout(0.01);
    }
    void TearDown() override {
        if (sender) XCloseDisplay(sender);
        GameDelegate::SetFactories(GameDelegate::DefaultFactories());
        SetInputDevice(nullptr);
        engine.reset();
        game.reset();
        if (display_) glfwTerminate();
    }

    int Width() {
        int w = 0, h = 0;
        game->ClientSize(&w, &h);
        return w;
    }
    int Height() {
        int w = 0, h = 0;
        game->ClientSize(&w, &h);
        return h;
    }
    // Runs the window's events until the condition holds (or two seconds pass).
    bool Until(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done() && std::chrono::steady_clock::now() < end) glfwWaitEventsTimeout(0.01);
        return done();
    }
    // One update and the frame after it, as the loop runs them.
    void Step() {
        game->UpdateGame();
        game->RenderGame();
        glFinish();
    }

    void SendKey(KeySym sym, unsigned int state) {
        for (const bool press : {true, false}) {
            SendKeyEvent(sender, window, XKeysymToKeycode(sender, sym), press, state);
        }
        XFlush(sender);
    }
    // A left click at a window point, as the pointer moves there first.
    void Click(int x, int y) {
        SendMotionEvent(sender, window, x, y);
        for (const bool press : {true, false}) SendButtonEvent(sender, window, Button1, press, x, y);
        XFlush(sender);
        Until([this] { return GetInputDevice() && MouseHit(0) > 0 && !KeyDown(KEY_LMB); });
    }

    // The window's pixels as the X server holds them, rows top to bottom.
    std::vector<Rgb> Screen(int* width, int* height) {
        XWindowAttributes a{};
        XGetWindowAttributes(sender, window, &a);
        *width = a.width;
        *height = a.height;
        std::vector<Rgb> out;
        XImage* image = XGetImage(sender, window, 0, 0, static_cast<unsigned>(a.width),
                                  static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        if (!image) return out;
        out.reserve(static_cast<size_t>(a.width * a.height));
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                out.push_back({static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
                               static_cast<int>(p & 255)});
            }
        }
        XDestroyImage(image);
        return out;
    }

    std::string WindowName() {
        XSync(sender, False);
        char* name = nullptr;
        std::string out;
        if (XFetchName(sender, window, &name) && name) out = name;
        if (name) XFree(name);
        return out;
    }

    static PrivateXServer* display_;
    std::unique_ptr<BBGlfwGame> game;
    std::unique_ptr<SoundEngine> engine;
    Display* sender = nullptr;
    Window window = 0;
    int swaps = 0;
};

PrivateXServer* WindowViewTest::display_ = nullptr;

TEST_F(WindowViewTest, OpensAtTheLargestScaleWithSharpPixels) {
    EXPECT_EQ(BBGlfwGame::StartScale(), 2);
    EXPECT_EQ(Width(), 1280);
    EXPECT_EQ(Height(), 950);
    EXPECT_EQ(game->Scale(), 2);

    int w = 0, h = 0;
    const std::vector<Rgb> shot = Screen(&w, &h);
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 950);
    ASSERT_EQ(shot.size(), static_cast<size_t>(w * h));
    // Every picture pixel is a uniform 2 x 2 block, and the picture is the start
    // screen itself.
    int ref_w = 0, ref_h = 0, n = 0;
    unsigned char* ref = stbi_load(QT_SOURCE_DIR "/tests/screen/start_screen.png", &ref_w, &ref_h, &n, 3);
    ASSERT_NE(ref, nullptr);
    ASSERT_EQ(ref_w, kW);
    int blotched = 0, differing = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const Rgb p = shot[static_cast<size_t>(2 * y * w + 2 * x)];
            if (!(shot[static_cast<size_t>(2 * y * w + 2 * x + 1)] == p) ||
                !(shot[static_cast<size_t>((2 * y + 1) * w + 2 * x)] == p) ||
                !(shot[static_cast<size_t>((2 * y + 1) * w + 2 * x + 1)] == p)) {
                ++blotched;
            }
            const unsigned char* r = ref + 3 * (y * kW + x);
            if (std::abs(p.r - r[0]) > 3 || std::abs(p.g - r[1]) > 3 || std::abs(p.b - r[2]) > 3) {
                ++differing;
            }
        }
    }
    stbi_image_free(ref);
    EXPECT_EQ(blotched, 0) << "blocks that are not one colour";
    EXPECT_EQ(differing, 0) << "pixels unlike the start screen";
}

TEST_F(WindowViewTest, AClickAtScaledCoordinatesAndTheTitle) {
    Step();
    EXPECT_EQ(WindowName(), "quadtracker - untitled");
    const int wav = engine->InsArrayData[8];
    // The plus half of the WAV spin box at (561, 168), in window pixels at 2x.
    Click(2 * (561 + 24), 2 * (168 + 8));
    Step();
    EXPECT_EQ(engine->InsArrayData[8], wav + 1);
    EXPECT_EQ(WindowName(), "quadtracker - untitled*");
    Click(2 * (561 + 8), 2 * (168 + 8));  // its minus half: the song is as it was
    Step();
    EXPECT_EQ(engine->InsArrayData[8], wav);
    EXPECT_EQ(WindowName(), "quadtracker - untitled");
}

TEST_F(WindowViewTest, CtrlMinusAndCtrlPlusStepTheScale) {
    SendKey(XK_minus, ControlMask);
    ASSERT_TRUE(Until([this] { return Width() == kW && Height() == kH; }))
        << Width() << " x " << Height();
    EXPECT_EQ(game->Scale(), 1);
    // The host's keys reach the tracker as nothing at all.
    EXPECT_EQ(KeyHit(KEY_MINUS), 0);
    EXPECT_EQ(GetChar(), 0);
    SendKey(XK_minus, ControlMask);  // 1x is the least
    SendKey(XK_KP_Add, ControlMask);
    ASSERT_TRUE(Until([this] { return Width() == 2 * kW; }));
    SendKey(XK_equal, ControlMask);  // 3x would not fit 1080 lines
    for (int i = 0; i < 10; ++i) glfwWaitEventsTimeout(0.01);
    EXPECT_EQ(Width(), 2 * kW);
    EXPECT_EQ(Height(), 2 * kH);
    EXPECT_EQ(KeyHit(KEY_NUMADD) + KeyHit(KEY_EQUALS) + GetChar(), 0);

    // A click still lands where the picture shows the control: the plus half of
    // the instrument box at (561, 144).
    Click(2 * (561 + 24), 2 * (144 + 8));
    Step();
    EXPECT_EQ(engine->WavInit, 2);
}

TEST_F(WindowViewTest, AltEnterGoesFullscreenAndBack) {
    SendKey(XK_Return, Mod1Mask);
    ASSERT_TRUE(Until([this] { return Width() == 1920 && Height() == 1080; }))
        << Width() << " x " << Height();
    EXPECT_TRUE(game->Fullscreen());
    EXPECT_EQ(KeyHit(KEY_ENTER), 0);
    EXPECT_EQ(GetChar(), 0) << "no Enter character either";
    Step();

    // 2x, centred: bars of 320 pixels left and right and 65 above and below.
    int w = 0, h = 0;
    const std::vector<Rgb> shot = Screen(&w, &h);
    ASSERT_EQ(w, 1920);
    const Rgb black{0, 0, 0};
    EXPECT_EQ(shot[static_cast<size_t>(500 * w + 319)], black);
    EXPECT_EQ(shot[static_cast<size_t>(64 * w + 900)], black);
    EXPECT_EQ(shot[static_cast<size_t>(1015 * w + 900)], black);
    int lit = 0;
    for (int x = 320; x < 1600; ++x) lit += !(shot[static_cast<size_t>(500 * w + x)] == black);
    EXPECT_GT(lit, 640) << "the picture fills the middle";
    // The bars are outside every control; the picture's controls are where it shows them.
    Click(100, 500);
    Step();
    EXPECT_LT(MouseX(), 0);
    Click(320 + 2 * (561 + 24), 65 + 2 * (144 + 8));
    Step();
    EXPECT_EQ(engine->WavInit, 2);

    SendKey(XK_Return, Mod1Mask);
    ASSERT_TRUE(Until([this] { return Width() == 1280 && Height() == 950; }))
        << Width() << " x " << Height();
    EXPECT_FALSE(game->Fullscreen());
}

// Regression: an idle screen was built, compared and swapped 50 times a second.
TEST_F(WindowViewTest, AScreenAtRestIsNeitherBuiltNorSwapped) {
    Step();
    const int shown = swaps;
    // OnRender rewrites the channel labels: a label left alone means no frame was built.
    engine->CHOff[1] = "none";
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(swaps, shown);
    EXPECT_EQ(engine->CHOff[1], String("none"));

    // Uncovered: the same picture shown again, still not built.
    RequestRepaint();
    Step();
    EXPECT_EQ(swaps, shown + 1);
    EXPECT_EQ(engine->CHOff[1], String("none"));

    engine->WavInit = 5;
    Step();
    EXPECT_EQ(swaps, shown + 2);
    EXPECT_EQ(engine->CHOff[1], String("on  "));
}

}  // namespace
