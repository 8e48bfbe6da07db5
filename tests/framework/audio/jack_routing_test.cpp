// The live device on a JACK server: resting (suspended, or idle for a second) and
// waking again keep every connection the user made to the program's client. The
// test starts a server of its own, on JACK's dummy driver, under a name of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

#include "framework/audio/audio.h"
#include "framework/audio/audio_device.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// What a command writes to standard output ("" when it cannot run).
std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return out;
    char buf[512];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    pclose(pipe);
    return out;
}

// The ports a port is connected to, as jack_lsp lists them (indented under it).
std::set<std::string> Connections(const std::string& port) {
    std::set<std::string> ports;
    const std::string text = Output("jack_lsp -c " + port);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (line.rfind("   ", 0) == 0) ports.insert(line.substr(3));
        at = end + 1;
    }
    return ports;
}

// A JACK server on the dummy driver (no sound card needed), named for this
// process so that parallel tests never share one; ended with the object.
class JackServer {
public:
    JackServer() : name_("qt-test-" + std::to_string(getpid())) {
        setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
        setenv("JACK_NO_START_SERVER", "1", 1);  // clients never start one of their own
        const std::string log = (dir_.Path() / "jackd.log").string();
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
        const char* argv[] = {"jackd", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "256", nullptr};
        if (posix_spawnp(&pid_, "jackd", &files, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~JackServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (waitpid(pid_, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
    }
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    // Polls until the server lists its outputs; false when it exited or never came up.
    bool Ready() {
        if (pid_ <= 0) return false;
        const auto until = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < until) {
            if (waitpid(pid_, nullptr, WNOHANG) != 0) {
                pid_ = -1;
                return false;
            }
            if (Output("jack_lsp").find("system:playback_1") != std::string::npos) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    std::string Log() const { return TempWorkDir::Read((dir_.Path() / "jackd.log").string()); }

private:
    TempWorkDir dir_;
    std::string name_;
    pid_t pid_ = -1;
};

// Regression: the rest paused the device through the library, which takes its
// client out of the JACK graph; every connection the user had made was lost, and
// the next note brought back only the system outputs.
TEST(JackRouting, RestingAndWakingKeepTheConnectionsTheUserMade) {
    JackServer server;
    ASSERT_TRUE(server.Ready()) << "jackd did not start:\n" << server.Log();
    setenv("ALSOFT_DRIVERS", "jack", 1);
    testing::internal::CaptureStdout();
    gxtkAudio* audio = NewOpenAlAudio();
    SetAudioDevice(audio);
    Sound* tri = LoadSound(QT_BINARY_DIR "/data/tri_64.wav");
    ASSERT_EQ(testing::internal::GetCapturedStdout(), "") << "the device opens on the server";
    ASSERT_NE(tri, nullptr);
    PlaySound(tri, 1, 1);

    // The user sends the left channel to a second output as well.
    ASSERT_EQ(Connections("alsoft:channel_1"), std::set<std::string>{"system:playback_1"});
    ASSERT_EQ(std::system("jack_connect alsoft:channel_1 system:playback_2"), 0);
    const std::set<std::string> routed = {"system:playback_1", "system:playback_2"};
    ASSERT_EQ(Connections("alsoft:channel_1"), routed);

    audio->Suspend();  // the window minimised
    EXPECT_EQ(Connections("alsoft:channel_1"), routed) << "suspended";
    audio->Resume();
    EXPECT_EQ(Connections("alsoft:channel_1"), routed) << "resumed";

    // More than a second with nothing to hear, levels set every update as the
    // tracker does: the device rests; then the next note.
    StopChannel(1);
    for (int k = 0; k < 60; ++k) {
        SetChannelVolume(1, 1.0f);
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(Connections("alsoft:channel_1"), routed) << "resting";
    PlaySound(tri, 1, 1);
    EXPECT_EQ(ChannelState(1), 1);
    EXPECT_EQ(Connections("alsoft:channel_1"), routed) << "playing again";
    EXPECT_EQ(Connections("alsoft:channel_2"), std::set<std::string>{"system:playback_2"});

    SetAudioDevice(nullptr);
    delete audio;
}

}  // namespace
