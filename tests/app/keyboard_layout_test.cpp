// Real key events in a real window on three keyboard layouts: a private X server
// (Xvfb) is switched with setxkbmap, and X key events for physical keys (found by
// their XKB key names) go to the host's window. The tracker must store the same
// notes on every layout, take every key of a burst, and undo once for each quick
// Ctrl+Z, whose Control is let go before the update.
#include <gtest/gtest.h>

// Before Xlib, whose macros (Button1, None) clash with names of ours.
#include "app/glfw_game.h"
#include "tests/support/editor_scenario.h"
#include "tests/support/private_x_server.h"
#include "tests/support/x11_events.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
// After gtest and GLFW: Xlib defines macros such as None.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace {


// The host's events straight into the scenario's input device.
class InputDelegate : public BBGameDelegate {
public:
    explicit InputDelegate(InputDevice& input) : input_(input) {}
    void KeyEvent(int event, int data) override { input_.KeyEvent(event, data); }
    void PressKey(int key, int place, int mods) override { input_.PressKey(key, place, mods); }

private:
    InputDevice& input_;
};

// Keycodes by XKB key name ("AB01" is the key left of X on every layout).
std::map<std::string, KeyCode> KeyNames(::Display* dpy) {
    std::map<std::string, KeyCode> names;
    XkbDescPtr desc = XkbGetMap(dpy, 0, XkbUseCoreKbd);
    if (!desc) return names;
    if (XkbGetNames(dpy, XkbKeyNamesMask, desc) == Success && desc->names && desc->names->keys) {
        for (int kc = desc->min_key_code; kc <= desc->max_key_code; ++kc) {
            const char* n = desc->names->keys[kc].name;
            names[std::string(n, strnlen(n, XkbKeyNameLength))] = static_cast<KeyCode>(kc);
        }
    }
    XkbFreeKeyboard(desc, 0, True);
    return names;
}

// The 29 note keys by place, and what the song stores for them.
const char* const kNoteKeys[] = {
    "AB01", "AC02", "AB02", "AC03", "AB03", "AB04", "AC05", "AB05", "AC06", "AB06",
    "AC07", "AB07", "AD01", "AE02", "AD02", "AE03", "AD03", "AD04", "AE05", "AD05",
    "AE06", "AD06", "AE07", "AD07", "AD08", "AE09", "AD09", "AE10", "AD10"};
const char kStoredNotes[] = "ysxdcvgbhnjmq2w3er5t6z7ui9o0p";

struct LayoutCase {
    const char* layout;
    const char* nameOfZKey;  // what glfwGetKeyName says for the key left of X
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.layout;
}

class KeyboardLayoutTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    void SetUp() override {
        if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v setxkbmap >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "needs Xvfb and setxkbmap";
        }
        // A server of its own: the layout switch must not reach the windows of tests
        // running beside it.
        server = std::make_unique<PrivateXServer>();
        ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start";
        ::setenv("DISPLAY", server->Display().c_str(), 1);
        const std::string command = std::string("setxkbmap -display ") + server->Display() +
                                    " -layout " + GetParam().layout;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ASSERT_TRUE(glfwInit());
        scenario = std::make_unique<EditorScenario>();
        delegate = std::make_unique<InputDelegate>(scenario->input());
        game = std::make_unique<BBGlfwGame>();
        game->SetDelegate(delegate.get());
        game->SetGlfwWindow(640, 475, 8, 8, 8, 0, 0, 0, false);
        game->StartGame();
        sender = XOpenDisplay(nullptr);
        ASSERT_NE(sender, nullptr);
        window = glfwGetX11Window(game->Window());
        keys = KeyNames(sender);
        ASSERT_FALSE(keys.empty());
        XSync(sender, False);
        for (int i = 0; i < 5; ++i) glfwWaitEventsTimeout(0.01);
    }
    void TearDown() override {
        if (sender) XCloseDisplay(sender);
        game.reset();
        scenario.reset();
        glfwTerminate();
        server.reset();
    }

    void Send(KeyCode code, bool press, unsigned int state) {
        SendKeyEvent(sender, window, code, press, state);
    }
    void Tap(KeyCode code, unsigned int state = 0) {
        Send(code, true, state);
        Send(code, false, state);
    }
    // Polls the window until n key presses wait in the input device.
    void PollFor(int n) {
        XFlush(sender);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (scenario->input().KeysWaiting() < n && std::chrono::steady_clock::now() < end) {
            glfwWaitEventsTimeout(0.01);
        }
    }
    void Drain() {
        for (int n = 0; n < 200 && scenario->input().KeysWaiting() > 0; ++n) scenario->Update();
    }
    std::string Cells(const String& track, int from, int to) {
        return track.Slice(from, to).ToUtf8();
    }

    std::unique_ptr<PrivateXServer> server;
    std::unique_ptr<EditorScenario> scenario;
    std::unique_ptr<InputDelegate> delegate;
    std::unique_ptr<BBGlfwGame> game;
    ::Display* sender = nullptr;
    Window window = 0;
    std::map<std::string, KeyCode> keys;
};

TEST_P(KeyboardLayoutTest, SameNotesEveryKeyAndQuickShortcuts) {
    const char* name = glfwGetKeyName(GLFW_KEY_Z, 0);
    ASSERT_NE(name, nullptr);
    ASSERT_STREQ(name, GetParam().nameOfZKey) << "the layout is not in force";

    SoundEngine& e = scenario->e();
    scenario->StartEditing();
    // All 29 note keys in one burst, before any update.
    for (const char* key : kNoteKeys) {
        ASSERT_TRUE(keys.count(key)) << key;
        Tap(keys[key]);
    }
    PollFor(29);
    Drain();
    EXPECT_EQ(Cells(e.Track[1], 0, 29), kStoredNotes);

    // Five Ctrl+Z, each with Control let go at once, all before the next update.
    // Z is the letter the layout types, wherever it sits.
    const KeyCode control = XKeysymToKeycode(sender, XK_Control_L);
    const KeyCode z = XKeysymToKeycode(sender, XK_z);
    for (int n = 0; n < 5; ++n) {
        Send(control, true, 0);
        Tap(z, ControlMask);
        Send(control, false, ControlMask);
    }
    PollFor(5);
    Drain();
    EXPECT_EQ(Cells(e.Track[1], 0, 29), "ysxdcvgbhnjmq2w3er5t6z7u.....");

    // The digit row in a volume column, without Shift on any layout.
    e.EDIT_CHANNEL = 2;
    e.Cursorpos = 1;
    for (const char* key : {"AE01", "AE02", "AE03", "AE04", "AE05", "AE06", "AE07", "AE08", "AE09", "AE10"}) {
        Tap(keys[key]);
    }
    PollFor(10);
    Drain();
    EXPECT_EQ(Cells(e.VolumeTrack[1], 0, 10), "1234567890");
}

INSTANTIATE_TEST_SUITE_P(Layouts, KeyboardLayoutTest,
                         ::testing::Values(LayoutCase{"us", "z"}, LayoutCase{"de", "y"},
                                           LayoutCase{"fr", "w"}),
                         [](const auto& info) { return std::string(info.param.layout); });

}  // namespace
