// The desktop host: one GLFW window, its callbacks, the host clock and the loop.
#pragma once

#include <memory>

#include "app/bbgame.h"
#include "app/loop_schedule.h"

struct GLFWwindow;

class BBGlfwGame : public BBGame {
public:
    static constexpr int kWindowWidth = 640;
    static constexpr int kWindowHeight = 475;

    // platform: the clock, sleep and window the loop runs on; null for this game's
    // own GLFW window.
    explicit BBGlfwGame(LoopPlatform* platform = nullptr);
    ~BBGlfwGame() override;

    // The current game, when it is a BBGlfwGame.
    static BBGlfwGame* GlfwGame();

    void SetUpdateRate(int hz) override;
    int Millisecs() override;
    bool PollJoystick(int port, JoyState& state) override;
    void OpenUrl(const String& url) override;
    void SetMouseVisible(bool visible) override;
    String PathToFilePath(const String& path) override;

    // Pixels of an image file (std::malloc'ed, rows top to bottom), null on failure.
    virtual unsigned char* LoadImageData(const String& path, int* width, int* height,
                                         int* depth);
    // 16-bit PCM of a sound file (std::malloc'ed); null on failure.
    virtual unsigned char* LoadAudioData(const String& path, int* length, int* channels,
                                         int* format, int* hertz);
    // Opens the one window; an existing window is closed first.
    virtual void SetGlfwWindow(int width, int height, int red, int green, int blue, int alpha,
                               int depth, int stencil, bool fullscreen);
    // Opens the window, starts the game and runs the loop until the window is gone.
    virtual void Run();

    // After the frame: the title follows the application's document.
    void RenderGame() override;

    GLFWwindow* Window() const { return window_; }
    // The window's client area in screen coordinates, the unit of mouse
    // positions, as the window last reported it; 0 x 0 without a window.
    void ClientSize(int* width, int* height);
    // The same area in framebuffer pixels (more than the client size on a scaled
    // display); 0 x 0 without a window.
    void FramebufferSize(int* width, int* height);
    void SwapBuffers();
    LoopSchedule& Schedule() { return schedule_; }
    // An OpenGL function of the window's context.
    static void* ProcAddress(const char* name);

    // The scale of the picture in the window, in whole screen units per pixel.
    int Scale() const;
    // The largest scale at which the window fits the primary monitor's work area;
    // the window opens at it.
    static int StartScale();
    // Resizes the window to the next scale up (+1) or down (-1), between 1 and
    // the largest that fits its monitor's work area.
    void StepScale(int step);
    // Fullscreen on the window's monitor, or back to the window as it was.
    void SetFullscreen(bool on);
    bool Fullscreen() const { return fullscreen_; }
    // The picture pixel under a window point (kPointerOutside on the bars).
    void PointerToPicture(double x, double y, float* pictureX, float* pictureY) const;
    // The title the window shows now.
    const String& Title() const { return title_; }

private:
    class GlfwPlatform;

    // What the window's callbacks last reported. An idle loop reads these and
    // asks the X server nothing.
    struct WindowState {
        int width = 0, height = 0;      // client area, screen coordinates
        int fbWidth = 0, fbHeight = 0;  // framebuffer pixels
        bool focused = false;
        bool iconified = false;
        bool cursorKnown = false;
        double cursorX = 0, cursorY = 0;  // screen coordinates
    };
    // Where the window was before it went fullscreen.
    struct WindowPlace {
        int x = 0, y = 0, width = 0, height = 0;
    };

    // Reads the window's state once, after it opens; callbacks keep it since.
    void ReadWindowState();
    void InstallViewCallbacks();
    // The host's own keys (scale and fullscreen); true when the key was one of
    // them, which then never reaches the application.
    bool WindowKey(int key, int scancode, int action, int mods);
    // The pointer's picture position, known or asked for once.
    void Pointer(float* x, float* y);
    void UpdateTitle();
    void PictureMoved();

    static void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void OnChar(GLFWwindow* window, unsigned int codepoint);
    static void OnMouseButton(GLFWwindow* window, int button, int action, int mods);
    static void OnMousePos(GLFWwindow* window, double x, double y);
    static void OnScroll(GLFWwindow* window, double dx, double dy);
    static void OnRefresh(GLFWwindow* window);
    static void OnWindowClose(GLFWwindow* window);
    static void OnWindowSize(GLFWwindow* window, int width, int height);
    static void OnFramebufferSize(GLFWwindow* window, int width, int height);
    static void OnFocus(GLFWwindow* window, int focused);
    static void OnIconify(GLFWwindow* window, int iconified);

    GLFWwindow* window_ = nullptr;
    WindowState state_;
    bool fullscreen_ = false;
    WindowPlace windowed_;
    bool heldByHost_[512] = {};  // keys whose press the host took for itself
    String title_;
    std::unique_ptr<GlfwPlatform> own_platform_;
    LoopPlatform* platform_;
    LoopSchedule schedule_;
};
