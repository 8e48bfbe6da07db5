// `cmake --install` into a staging folder: every file in its place, the desktop
// entry, metadata and song type accepted by their validators, and the staged
// programs working from any folder with their resources found where installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/private_x_server.h"
#include "tracker/key_reference.h"

using namespace std::string_literals;

namespace fs = std::filesystem;

namespace {

// Reads a file whole, as raw bytes. A file that cannot be opened reads as an empty string.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Wraps s in single quotes for sh. Each quote inside ends the quoted run, adds an escaped quote
// and reopens it, so "it's" becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The exit status is -1 when the shell did not exit normally, for instance when a signal killed
// it.
struct Result {
    int status;
    std::string out, err;
};

class InstallTest : public ::testing::Test {
protected:
    // Each test gets its own folder from mkdtemp, which fills in the X's in place. It then runs a
    // fresh install into it. DESTDIR puts the files under stage/usr while the prefix stays /usr. A
    // failed install stops the test before its body runs.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qt-install-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        const Result r = Run("DESTDIR=" + Quote(Stage().string()) + " " + Quote(QT_CMAKE) + " --install " +
                             Quote(QT_BINARY_DIR) + " --prefix /usr");
        ASSERT_EQ(r.status, 0) << r.out << r.err;
    }
    // Removes the staged install and every file the test made under dir_.
    void TearDown() override {
        fs::remove_all(dir_);
    }

    fs::path Stage() const { return dir_ / "stage"; }
    fs::path Usr() const { return Stage() / "usr"; }

    // A shell command; its exit status and what it printed.
    Result Run(const std::string& command) {
        // Every call writes to the same two files, overwriting what the previous call printed. The
        // parentheses send the output of a whole pipeline, not just its last command, to those
        // files.
        const fs::path out = dir_ / "out", err = dir_ / "err";
        const int raw = std::system(("(" + command + ") >" + Quote(out.string()) + " 2>" + Quote(err.string())).c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(out), Read(err)};
    }

    fs::path dir_;
};

// Width and height from a PNG's header.
std::pair<int, int> PngSize(const fs::path& path) {
    const std::string b = Read(path);
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be = [&](size_t at) {
        return static_cast<int>(static_cast<unsigned char>(b[at]) << 24 | static_cast<unsigned char>(b[at + 1]) << 16 |
                                static_cast<unsigned char>(b[at + 2]) << 8 | static_cast<unsigned char>(b[at + 3]));
    };
    return {be(16), be(20)};
}

TEST_F(InstallTest, PutsEveryFileInItsPlaceAndNothingElse) {
    std::set<std::string> expected = {
        "bin/quadtracker", "bin/quadtracker-render",
        "share/applications/quadtracker.desktop",
        "share/metainfo/org.quadtracker.quadtracker.metainfo.xml",
        "share/mime/packages/quadtracker.xml",
        "share/man/man1/quadtracker.1.gz", "share/man/man1/quadtracker-render.1.gz",
    };
    for (const char* program : {"bin/quadtracker", "bin/quadtracker-render"}) {
        // Both programs must be executable by every user, not only their owner.
        EXPECT_NE(fs::status(Usr() / program).permissions() & fs::perms::others_exec, fs::perms::none) << program;
    }
    // The resources: the build's data folder, byte for byte (it holds no songs).
    int resources = 0;
    // Each regular file of the build's data folder joins the expected set and must be installed
    // unchanged. Subfolders are skipped.
    for (const auto& entry : fs::directory_iterator(fs::path(QT_BINARY_DIR) / "data")) {
        if (!entry.is_regular_file()) continue;
        const std::string name = "share/quadtracker/" + entry.path().filename().string();
        expected.insert(name);
        EXPECT_EQ(Read(Usr() / name), Read(entry.path())) << name;
        ++resources;
    }
    EXPECT_GE(resources, 12);
    for (int size : {48, 128, 256}) {
        const std::string px = std::to_string(size);
        const std::string icon = "share/icons/hicolor/" + px + "x" + px + "/apps/quadtracker.png";
        expected.insert(icon);
        EXPECT_EQ(PngSize(Usr() / icon), std::make_pair(size, size)) << icon;
    }
    std::set<std::string> staged;
    // Paths are taken relative to usr, so a file staged outside it appears with a leading ".." and
    // makes the sets differ. The equality also fails on any extra or missing file.
    for (const auto& entry : fs::recursive_directory_iterator(Stage())) {
        if (!entry.is_directory()) staged.insert(fs::relative(entry.path(), Usr()).string());
    }
    EXPECT_EQ(staged, expected);

    // The manual pages format without a warning and tell where the songs are.
    for (const char* page : {"quadtracker.1.gz", "quadtracker-render.1.gz"}) {
        // -ww turns on every groff warning and -z throws the formatted page away, so any text on
        // standard error is a warning.
        const Result r = Run("zcat " + Quote((Usr() / "share/man/man1" / page).string()) +
                             " | groff -man -Tutf8 -ww -z");
        EXPECT_EQ(r.status, 0) << page;
        EXPECT_EQ(r.err, "") << page;
    }
    // The page is only decompressed, not formatted, so the searches below run on its roff source.
    const Result page = Run("zcat " + Quote((Usr() / "share/man/man1/quadtracker.1.gz").string()));
    for (const char* text : {"~/.local/share/quadtracker/songs/", "XDG_DATA_HOME", "XDG_STATE_HOME", "mouse wheel"}) {
        EXPECT_NE(page.out.find(text), std::string::npos) << text;
    }
    // Every function key and shortcut of the command table has its entry.
    for (const KeyCommand& c : KeyCommands()) {
        // A key field may hold several keys separated by spaces. Only words of two or more
        // characters that start with 'F', "Ctrl+" or "Alt+" are looked for: "F5" and "Ctrl+S" are
        // checked, "Enter" and "F" are not.
        std::istringstream words(c.key);
        for (std::string w; words >> w;) {
            if (w.size() < 2 || (w[0] != 'F' && w.rfind("Ctrl+", 0) != 0 && w.rfind("Alt+", 0) != 0)) continue;
            EXPECT_NE(page.out.find(w), std::string::npos) << w << " (" << c.key << ")";
        }
    }
    EXPECT_NE(page.out.find("Alt+Enter"), std::string::npos);
}

TEST_F(InstallTest, DesktopEntryMetadataAndSongTypePassTheirValidators) {
    const fs::path desktop = Usr() / "share/applications/quadtracker.desktop";
    Result r = Run("desktop-file-validate " + Quote(desktop.string()));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The validator must print nothing at all, warnings included, not just exit with 0.
    EXPECT_EQ(r.out + r.err, "");
    const std::string entry = Read(desktop);
    // QT_WINDOW_CLASS is pasted into the literal at compile time, so it must be a string literal.
    EXPECT_NE(entry.find("\nStartupWMClass=" QT_WINDOW_CLASS "\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nCategories=AudioVideo;Audio;Music;\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nExec=quadtracker\n"), std::string::npos) << entry;

    r = Run("appstreamcli validate --no-net " + Quote((Usr() / "share/metainfo/org.quadtracker.quadtracker.metainfo.xml").string()));
    EXPECT_EQ(r.status, 0) << r.out << r.err;

    // The song type compiles into a MIME database that knows song files by "PSG1".
    fs::create_directories(dir_ / "mime");
    // The package is compiled into a private database under dir_, so the system's own MIME
    // database is neither read nor changed.
    fs::copy(Usr() / "share/mime/packages", dir_ / "mime" / "packages");
    r = Run("update-mime-database " + Quote((dir_ / "mime").string()));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::string magic = Read(dir_ / "mime" / "magic");
    // The s suffix makes a std::string that keeps the embedded NUL byte. A plain literal would end
    // at that byte.
    EXPECT_NE(magic.find("[50:application/x-quadtracker-song]\n>0=\0\4PSG1"s), std::string::npos);
}

TEST_F(InstallTest, TheRendererWorksFromAnyFolderWithItsInstalledWaveforms) {
    const std::string song = std::string(QT_SOURCE_DIR) + "/tests/render/reference.song";
    fs::create_directories(dir_ / "elsewhere");
    // Running from an unrelated folder shows that the waveforms are found by the installed
    // location, not by the working directory.
    Result r = Run("cd " + Quote((dir_ / "elsewhere").string()) + " && " +
                   Quote((Usr() / "bin/quadtracker-render").string()) + " " + Quote(song) + " out.wav");
    ASSERT_EQ(r.status, 0) << r.err;
    r = Run("cd " + Quote(dir_.string()) + " && " + Quote(std::string(QT_BINARY_DIR) + "/quadtracker-render") + " " +
            Quote(song) + " built.wav");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string staged = Read(dir_ / "elsewhere" / "out.wav");
    EXPECT_GT(staged.size(), 100000u);
    // The staged renderer must produce exactly the bytes of the build's renderer, not merely some
    // sound.
    EXPECT_TRUE(staged == Read(dir_ / "built.wav")) << "the same sound as the build's renderer";

    // A program without its resources says so rather than render silence.
    fs::create_directories(dir_ / "bare" / "bin");
    // Only the program is copied, with no share folder beside it, so it has no resources to find.
    fs::copy_file(Usr() / "bin/quadtracker-render", dir_ / "bare/bin/quadtracker-render");
    r = Run("cd " + Quote(dir_.string()) + " && bare/bin/quadtracker-render " + Quote(song) + " silent.wav");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot find the waveforms"), std::string::npos) << r.err;
    // No output file may be left behind after the failure.
    EXPECT_FALSE(fs::exists(dir_ / "silent.wav"));
}

// Started from "/" with no display, as from a menu or a terminal: the songs
// folder is made in the user's folder before the window is asked for.
TEST_F(InstallTest, TheTrackerStartedAnywhereMakesItsFolderInTheUsersHome) {
    fs::create_directories(dir_ / "tmp");
    // Removing both display variables makes the window fail to open after startup. TMPDIR points
    // to a folder of the test's own, whose emptiness is checked at the end.
    const std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR=" + Quote((dir_ / "tmp").string());
    const std::string program = Quote((Usr() / "bin/quadtracker").string());
    Result r = Run("cd / && " + env + " XDG_DATA_HOME=" + Quote((dir_ / "xdg").string()) + " " + program);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out.rfind("glfwInit failed: ", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
    const fs::path home = dir_ / "xdg" / "quadtracker";
    EXPECT_TRUE(fs::is_directory(home / "songs"));
    // The data folder in the user's home must resolve to the installed resources, and its songs
    // entry to the songs folder.
    EXPECT_EQ(fs::canonical(home / "data" / "Background.png"), fs::canonical(Usr() / "share/quadtracker/Background.png"));
    EXPECT_EQ(fs::canonical(home / "data" / "songs"), fs::canonical(home / "songs"));

    std::ofstream(dir_ / "file") << "not a folder";
    // XDG_DATA_HOME lies under a regular file, so the songs folder cannot be made and the program
    // must say which path failed.
    r = Run("cd / && " + env + " XDG_DATA_HOME=" + Quote((dir_ / "file" / "xdg").string()) + " " + program);
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.err.find("cannot make the songs folder " + (dir_ / "file/xdg/quadtracker/songs").string()),
              std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << "its stand-in folder is gone";
}

// The desktop matches the window to its entry by the X11 class.
TEST_F(InstallTest, TheWindowCarriesTheClassTheDesktopEntryNames) {
    // Without these three tools the test is skipped rather than failed.
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xprop >/dev/null") != 0) {
        GTEST_SKIP() << "needs Xvfb, xdotool and xprop (scripts/packages.txt)";
    }
    const PrivateXServer server;
    const std::string& display = server.Display();
    ASSERT_NE(display, "");
    const std::string env = "DISPLAY=" + display + " XDG_DATA_HOME=" + Quote((dir_ / "xdg").string()) +
                            " LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null";
    const pid_t program = fork();
    if (program == 0) {
        // The child writes nothing to the test's output. The shell execs env, which then execs the
        // program, so the pid stays the program's and the kill below reaches it.
        std::freopen("/dev/null", "w", stdout);
        execl("/bin/sh", "sh", "-c", ("exec env " + env + " " + Quote((Usr() / "bin/quadtracker").string())).c_str(),
              static_cast<char*>(nullptr));
        // _exit keeps a child whose exec failed from running the parent's exit handlers.
        _exit(127);
    }
    ASSERT_GT(program, 0);
    std::string window;
    // Polls up to 400 times with 50 ms between tries, about 20 seconds in all. The id of the first
    // window found is kept.
    for (int k = 0; k < 400 && window.empty(); ++k) {
        const Result r = Run("DISPLAY=" + display + " xdotool search --classname '^" QT_WINDOW_CLASS "$'");
        if (r.status == 0) window = r.out.substr(0, r.out.find('\n'));
        else std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(window.empty()) << "no window of class " QT_WINDOW_CLASS;
    const Result r = Run("DISPLAY=" + display + " xprop -id " + window + " WM_CLASS");
    // Both the instance and the class part of WM_CLASS must equal the class the desktop entry
    // names.
    EXPECT_EQ(r.out, "WM_CLASS(STRING) = \"" QT_WINDOW_CLASS "\", \"" QT_WINDOW_CLASS "\"\n");
    // The tracker does not end by itself, so it is killed and then reaped to leave no zombie
    // process.
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
}

}  // namespace
