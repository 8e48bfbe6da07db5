// The real program under the test display: it opens its window at a whole scale, keeps
// running, and a window-manager close request ends it with status 0. Without any
// display it says why and ends with status -1.
#include <gtest/gtest.h>
// After gtest: Xlib defines macros such as None.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/x11_close.h"

namespace {

using Clock = std::chrono::steady_clock;

// build/quadtracker (or a copy of it) started from build/ (or another folder), its
// standard output going to a file.
class Program {
public:
    explicit Program(bool withDisplay, const std::string& folder = QT_BINARY_DIR,
                     const std::string& program = QT_BINARY_DIR "/quadtracker")
        : out_(std::string(QT_BINARY_DIR) + "/tests/program_test_" + std::to_string(getpid()) +
               (withDisplay ? ".out" : "_nodisplay.out")) {
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(folder.c_str()) != 0) _exit(99);
            FILE* f = std::freopen(out_.c_str(), "w", stdout);
            if (!f || !std::freopen(ErrPath().c_str(), "w", stderr)) _exit(98);
            if (!withDisplay) {
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
            }
            execl(program.c_str(), "quadtracker", static_cast<char*>(nullptr));
            _exit(97);
        }
    }
    ~Program() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::remove(out_.c_str());
        std::remove(ErrPath().c_str());
    }

    pid_t Pid() const { return pid_; }

    // True while the process has not ended.
    bool Running() {
        if (reaped_) return false;
        if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
        return !reaped_;
    }

    // Waits for the end; false when it does not come within the time.
    bool WaitForExit(double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Running()) {
            if (Clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    int ExitStatus() const { return status_; }

    std::string Output() const { return Read(out_); }
    std::string Errors() const { return Read(ErrPath()); }

private:
    std::string ErrPath() const { return out_ + ".err"; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string out_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool reaped_ = false;
};

// The top-level window whose _NET_WM_PID is pid, or 0.
Window FindWindowOf(Display* dpy, pid_t pid) {
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data) == Success &&
            data) {
            if (items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
                found = children[i];
            }
            XFree(data);
        }
    }
    if (children) XFree(children);
    return found;
}

// The program's window, waited for up to 20 seconds; 0 when none came.
Window WaitForWindow(Display* dpy, Program& program) {
    Window w = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!w && program.Running() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        w = FindWindowOf(dpy, program.Pid());
    }
    return w;
}

TEST(ProgramTest, OpensItsWindowKeepsRunningAndClosesWithStatusZero) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr) << "display " << display << " cannot be opened";

    Program program(true);
    ASSERT_GT(program.Pid(), 0);
    const Window w = WaitForWindow(dpy, program);
    ASSERT_NE(w, 0u) << "no window; output:\n" << program.Output();

    // Shown only once it is complete: sized, placed and its hints set.
    XWindowAttributes attrs;
    ASSERT_TRUE(XGetWindowAttributes(dpy, w, &attrs));
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (attrs.map_state != IsViewable && program.Running() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(XGetWindowAttributes(dpy, w, &attrs));
    }
    ASSERT_EQ(attrs.map_state, IsViewable);
    // A whole multiple of the screen's size: what fits the display's work area.
    const int scale = attrs.width / 640;
    EXPECT_GE(scale, 1);
    EXPECT_EQ(attrs.width, 640 * scale);
    EXPECT_EQ(attrs.height, 475 * scale);
    // Resizable, never below the screen's own size.
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(dpy, w, &hints, &supplied));
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_FALSE(hints.flags & PMaxSize);
    EXPECT_EQ(hints.min_width, 640);
    EXPECT_EQ(hints.min_height, 475);

    // It keeps running (its loop ticks on its own) until asked to close.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(program.Running()) << "ended by itself; output:\n" << program.Output();

    SendDeleteWindow(dpy, w);
    ASSERT_TRUE(program.WaitForExit(10)) << "the close request did not end the program";
    EXPECT_TRUE(WIFEXITED(program.ExitStatus())) << "status " << program.ExitStatus();
    EXPECT_EQ(WEXITSTATUS(program.ExitStatus()), 0) << "output:\n" << program.Output();
    // Nothing the program did not mean to say, such as the audio library's
    // complaint about a device left open.
    EXPECT_EQ(program.Errors(), "");
    XCloseDisplay(dpy);
}

TEST(ProgramTest, WithoutADisplayItSaysSoAndEndsWithStatusMinusOne) {
    Program program(false);
    ASSERT_GT(program.Pid(), 0);
    ASSERT_TRUE(program.WaitForExit(10));
    ASSERT_TRUE(WIFEXITED(program.ExitStatus()));
    EXPECT_EQ(WEXITSTATUS(program.ExitStatus()), 255);
    // The windowing layer's own reason follows, on the same one line.
    const std::string out = program.Output();
    EXPECT_EQ(out.rfind("glfwInit failed: ", 0), 0u) << out;
    EXPECT_NE(out.find("DISPLAY"), std::string::npos) << out;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    EXPECT_EQ(program.Errors(), "");
}

// A program whose resources are nowhere to be found (a copy of it alone in a
// folder) still opens its window, and stderr names the font it looked for in
// its data folder.
TEST(ProgramTest, WithoutItsDataTheWindowOpensAndStderrNamesWhatIsMissing) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
    char folder[] = "/tmp/qt-nodata-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string copy = std::string(folder) + "/quadtracker";
    ASSERT_EQ(std::system(("cp '" QT_BINARY_DIR "/quadtracker' '" + copy + "'").c_str()), 0);
    ::setenv("XDG_DATA_HOME", (std::string(folder) + "/xdg").c_str(), 1);
    {
        Program program(true, folder, copy);
        const Window w = WaitForWindow(dpy, program);
        ASSERT_NE(w, 0u) << "no window; errors:\n" << program.Errors();
        SendDeleteWindow(dpy, w);
        ASSERT_TRUE(program.WaitForExit(10));
        EXPECT_EQ(WEXITSTATUS(program.ExitStatus()), 0);
        const std::string looked = std::string(folder) + "/xdg/quadtracker/data/nufofont.png";
        EXPECT_NE(program.Errors().find(looked), std::string::npos) << program.Errors();
    }
    ::unsetenv("XDG_DATA_HOME");
    std::system((std::string("rm -rf ") + folder).c_str());
    XCloseDisplay(dpy);
}

}  // namespace
