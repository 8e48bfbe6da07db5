// The window around the picture: its scale and fullscreen, the keys that change
// them, the sizes, focus and pointer that the callbacks report (kept, so that an
// idle loop asks the X server nothing), the pointer mapped back to picture pixels,
// and the title naming the song.
#include <GLFW/glfw3.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "app/app.h"
#include "app/glfw_game.h"
#include "framework/graphics/graphics_device.h"
#include "framework/graphics/scaled_view.h"
#include "framework/input/input_device.h"

namespace {

struct Area {
    int x = 0, y = 0, width = 0, height = 0;
};

Area WorkArea(GLFWmonitor* monitor) {
    Area a;
    if (monitor) glfwGetMonitorWorkarea(monitor, &a.x, &a.y, &a.width, &a.height);
    return a;
}

// The monitor that holds the window's centre (the nearest one when none does).
GLFWmonitor* MonitorOf(GLFWwindow* window, int width, int height) {
    int x = 0, y = 0;
    glfwGetWindowPos(window, &x, &y);
    const int cx = x + width / 2, cy = y + height / 2;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    GLFWmonitor* best = glfwGetPrimaryMonitor();
    long long bestDistance = LLONG_MAX;
    for (int i = 0; i < count; ++i) {
        int mx = 0, my = 0;
        glfwGetMonitorPos(monitors[i], &mx, &my);
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
        if (!mode) continue;
        const long long dx = cx < mx ? mx - cx : cx >= mx + mode->width ? cx - mx - mode->width + 1 : 0;
        const long long dy = cy < my ? my - cy : cy >= my + mode->height ? cy - my - mode->height + 1 : 0;
        const long long distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = monitors[i];
        }
    }
    return best;
}

bool KeyTypes(int key, int scancode, const char* characters) {
    if (key < GLFW_KEY_SPACE || key > GLFW_KEY_WORLD_2) return false;
    const char* name = glfwGetKeyName(key, scancode);
    return name && std::strlen(name) == 1 && std::strchr(characters, name[0]);
}

}  // namespace

void* BBGlfwGame::ProcAddress(const char* name) {
    return reinterpret_cast<void*>(glfwGetProcAddress(name));
}

int BBGlfwGame::Scale() const {
    return FitScale(state_.width, state_.height, kWindowWidth, kWindowHeight);
}

int BBGlfwGame::StartScale() {
    const Area a = WorkArea(glfwGetPrimaryMonitor());
    return FitScale(a.width, a.height, kWindowWidth, kWindowHeight);
}

void BBGlfwGame::StepScale(int step) {
    // Fullscreen always shows the largest scale.
    if (!window_ || fullscreen_) return;
    const Area a = WorkArea(MonitorOf(window_, state_.width, state_.height));
    const int most = FitScale(a.width, a.height, kWindowWidth, kWindowHeight);
    const int scale = std::clamp(Scale() + step, 1, most);
    const int width = kWindowWidth * scale, height = kWindowHeight * scale;
    if (width == state_.width && height == state_.height) return;
    int x = 0, y = 0;
    glfwGetWindowPos(window_, &x, &y);
    glfwSetWindowSize(window_, width, height);
    // A grown window stays on its monitor's work area.
    const int nx = std::max(a.x, std::min(x, a.x + a.width - width));
    const int ny = std::max(a.y, std::min(y, a.y + a.height - height));
    if (a.width > 0 && (nx != x || ny != y)) glfwSetWindowPos(window_, nx, ny);
}

void BBGlfwGame::SetFullscreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    if (on) {
        GLFWmonitor* monitor = MonitorOf(window_, state_.width, state_.height);
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        if (!mode) return;
        glfwGetWindowPos(window_, &windowed_.x, &windowed_.y);
        windowed_.width = state_.width;
        windowed_.height = state_.height;
        // The monitor keeps its mode: the picture is scaled, not the screen.
        glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    } else {
        // A window that opened fullscreen has no windowed place yet: 1x, in the corner.
        if (windowed_.width <= 0 || windowed_.height <= 0) {
            windowed_ = {0, 0, kWindowWidth, kWindowHeight};
        }
        glfwSetWindowMonitor(window_, nullptr, windowed_.x, windowed_.y, windowed_.width,
                             windowed_.height, GLFW_DONT_CARE);
    }
    fullscreen_ = on;
}

void BBGlfwGame::PointerToPicture(double x, double y, float* pictureX, float* pictureY) const {
    WindowToPicture(x, y, state_.width, state_.height, state_.fbWidth, state_.fbHeight,
                    kWindowWidth, kWindowHeight, pictureX, pictureY);
}

void BBGlfwGame::Pointer(float* x, float* y) {
    if (!state_.cursorKnown && window_) {
        // No motion or entry was reported yet: asked once.
        glfwGetCursorPos(window_, &state_.cursorX, &state_.cursorY);
        state_.cursorKnown = true;
    }
    PointerToPicture(state_.cursorX, state_.cursorY, x, y);
}

void BBGlfwGame::ReadWindowState() {
    glfwGetWindowSize(window_, &state_.width, &state_.height);
    glfwGetFramebufferSize(window_, &state_.fbWidth, &state_.fbHeight);
    state_.focused = glfwGetWindowAttrib(window_, GLFW_FOCUSED) != 0;
    state_.iconified = glfwGetWindowAttrib(window_, GLFW_ICONIFIED) != 0;
    state_.cursorKnown = false;
    std::fill(std::begin(heldByHost_), std::end(heldByHost_), false);
}

void BBGlfwGame::InstallViewCallbacks() {
    glfwSetWindowSizeCallback(window_, OnWindowSize);
    glfwSetFramebufferSizeCallback(window_, OnFramebufferSize);
    glfwSetWindowFocusCallback(window_, OnFocus);
    glfwSetWindowIconifyCallback(window_, OnIconify);
}

bool BBGlfwGame::WindowKey(int key, int scancode, int action, int mods) {
    if (key < 0 || key >= static_cast<int>(sizeof heldByHost_)) return false;
    if (action == GLFW_RELEASE) {
        // The release of a key the host took goes where its press went.
        const bool taken = heldByHost_[key];
        heldByHost_[key] = false;
        return taken;
    }
    const bool ctrl = (mods & GLFW_MOD_CONTROL) != 0;
    const bool alt = (mods & GLFW_MOD_ALT) != 0;
    int command = 0;  // 1 fullscreen, 2 larger, 3 smaller
    if (alt && !ctrl && (key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER)) {
        command = 1;
    } else if (ctrl && !alt && (key == GLFW_KEY_KP_ADD || KeyTypes(key, scancode, "+="))) {
        command = 2;
    } else if (ctrl && !alt && (key == GLFW_KEY_KP_SUBTRACT || KeyTypes(key, scancode, "-"))) {
        command = 3;
    }
    if (command == 0) return heldByHost_[key] && action == GLFW_REPEAT;
    heldByHost_[key] = true;
    // A held key acts once.
    if (action != GLFW_PRESS) return true;
    if (command == 1) SetFullscreen(!fullscreen_);
    if (command == 2) StepScale(1);
    if (command == 3) StepScale(-1);
    return true;
}

void BBGlfwGame::RenderGame() {
    BBGame::RenderGame();
    UpdateTitle();
}

void BBGlfwGame::UpdateTitle() {
    App* app = CurrentApp();
    if (!window_ || !app) return;
    const String name = app->DocumentName();
    String title = "quadtracker";
    if (!name.Empty()) title = title + " - " + name + (app->DocumentChanged() ? "*" : "");
    // Only a new title goes to the window.
    if (title == title_) return;
    title_ = title;
    glfwSetWindowTitle(window_, title.ToUtf8().c_str());
}

void BBGlfwGame::PictureMoved() {
    // The picture moved under a pointer that did not: it points elsewhere now.
    if (!state_.cursorKnown) return;
    float x = 0, y = 0;
    PointerToPicture(state_.cursorX, state_.cursorY, &x, &y);
    MouseEvent(kEventMouseMove, -1, x, y);
}

void BBGlfwGame::OnWindowSize(GLFWwindow*, int width, int height) {
    BBGlfwGame* game = GlfwGame();
    if (!game) return;
    game->state_.width = width;
    game->state_.height = height;
    game->PictureMoved();
}

void BBGlfwGame::OnFramebufferSize(GLFWwindow*, int width, int height) {
    BBGlfwGame* game = GlfwGame();
    if (!game) return;
    game->state_.fbWidth = width;
    game->state_.fbHeight = height;
    game->PictureMoved();
}

void BBGlfwGame::OnFocus(GLFWwindow*, int focused) {
    if (BBGlfwGame* game = GlfwGame()) game->state_.focused = focused != 0;
}

void BBGlfwGame::OnIconify(GLFWwindow*, int iconified) {
    if (BBGlfwGame* game = GlfwGame()) game->state_.iconified = iconified != 0;
}
