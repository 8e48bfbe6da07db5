// The live device: short mixing periods unless the user's own OpenAL Soft
// configuration sets the period, and a device that stops mixing while suspended.
// The devices run on OpenAL Soft's null backend, each in a fresh process, since
// the library reads its configuration once.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/audio/audio.h"
#include "framework/audio/audio_device.h"
#include "framework/audio/openal_period.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ShortPeriodConfig, NamesOnlyWhatTheUserLeavesUnset) {
    EXPECT_EQ(ShortPeriodConfig({"", "# period_size = 4096\n"}, 256, 3),
              "\n[general]\nperiod_size = 256\nperiods = 3\n");
    EXPECT_EQ(ShortPeriodConfig({"[general]\nPeriod_Size=1024\n"}, 256, 3), "") << "the user's period wins";
    EXPECT_EQ(ShortPeriodConfig({"periods = 2 # two\n", "frequency = 48000\n"}, 256, 3),
              "\n[general]\nperiod_size = 256\n")
        << "a period count of the user's is kept";
    // Keys of other sections are not the general ones.
    EXPECT_NE(ShortPeriodConfig({"[alsa]\nperiod_size = 1024\n[general]\nperiods = 4\n"}, 256, 3), "");
    EXPECT_TRUE(ConfigSets("frequency = 1\n[decoder]\nhq-mode = false\n[ general ]\nperiod_size = 9\n", "period_size"));
}

// The period the default device mixes in, in frames: written to stderr by a child
// process whose configuration is only what the case gives.
[[noreturn]] void ReportPeriod(const std::string& userConfig, const std::string& ownConfig) {
    TempWorkDir dir;
    const std::string home = dir.Path().string();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (home + "/system").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::filesystem::create_directories(home + "/config");
    if (!userConfig.empty()) TempWorkDir::Write(home + "/config/alsoft.conf", userConfig);
    if (!ownConfig.empty()) {
        TempWorkDir::Write(home + "/own.conf", ownConfig);
        setenv("ALSOFT_CONF", (home + "/own.conf").c_str(), 1);
    } else {
        unsetenv("ALSOFT_CONF");
    }
    testing::internal::CaptureStdout();
    gxtkAudio* audio = NewOpenAlAudio();
    audio->SetVolume(1, 1.0f);  // makes its context current
    ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
    ALCint refresh = 0, frequency = 0;
    alcGetIntegerv(device, ALC_REFRESH, 1, &refresh);
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    testing::internal::GetCapturedStdout();
    std::fprintf(stderr, "%d frames at %d Hz\n", refresh ? frequency / refresh : 0, frequency);
    std::exit(0);
}

class LiveDevice : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        std::ifstream system("/etc/openal/alsoft.conf");
        const std::string text((std::istreambuf_iterator<char>(system)), std::istreambuf_iterator<char>());
        if (ConfigSets(text, "period_size")) GTEST_SKIP() << "this machine's own configuration sets the period";
    }
};

TEST_F(LiveDevice, MixesInShortPeriodsUnlessTheUserSetsThePeriod) {
    EXPECT_EXIT(ReportPeriod("", ""), testing::ExitedWithCode(0), "^256 frames at");
    EXPECT_EXIT(ReportPeriod("period_size = 512\n", ""), testing::ExitedWithCode(0), "^512 frames at");
    // The device reports its period as a rate (44100 / 1024 = 43): 1025 frames.
    EXPECT_EXIT(ReportPeriod("", "period_size = 1024\n"), testing::ExitedWithCode(0), "^102[45] frames at");
    // The user's own file named in ALSOFT_CONF still counts for what it sets.
    EXPECT_EXIT(ReportPeriod("", "frequency = 48000\n"), testing::ExitedWithCode(0), "^256 frames at 48000 Hz");
}

// Nanoseconds mixed so far by the device of the current context.
ALCint64SOFT CurrentDeviceClock() {
    ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
    auto clock = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
    ALCint64SOFT ns = 0;
    clock(device, ALC_DEVICE_CLOCK_SOFT, 1, &ns);
    return ns;
}

// The device's clock (nanoseconds mixed) stands still while suspended and runs
// again after a resume.
[[noreturn]] void SuspendAndResume() {
    setenv("ALSOFT_DRIVERS", "null", 1);
    testing::internal::CaptureStdout();
    gxtkAudio* audio = NewOpenAlAudio();
    SetAudioDevice(audio);
    PlaySound(LoadSound(QT_BINARY_DIR "/data/tri_64.wav"), 1, 1);
    const auto now = CurrentDeviceClock;
    auto wait = [] { std::this_thread::sleep_for(std::chrono::milliseconds(60)); };
    audio->Suspend();
    const ALCint64SOFT suspended = now();
    wait();
    const bool stood = now() == suspended;
    audio->Resume();
    wait();
    const bool ran = now() > suspended;
    const bool playing = ChannelState(1) == 1;
    testing::internal::GetCapturedStdout();
    std::fprintf(stderr, "stood %d ran %d playing %d\n", stood, ran, playing);
    std::exit(0);
}

TEST_F(LiveDevice, SuspendPausesTheDeviceAndResumeRestartsIt) {
    EXPECT_EXIT(SuspendAndResume(), testing::ExitedWithCode(0), "^stood 1 ran 1 playing 1\n");
}

// Regression (with the short periods, the idle program's mixer woke hundreds of
// times a second for nothing): with nothing to be heard for a second the device
// stops mixing; a sound, or a level raised on a playing voice, starts it again.
[[noreturn]] void IdleAndWake() {
    setenv("ALSOFT_DRIVERS", "null", 1);
    testing::internal::CaptureStdout();
    gxtkAudio* audio = NewOpenAlAudio();
    SetAudioDevice(audio);
    Sound* tri = LoadSound(QT_BINARY_DIR "/data/tri_64.wav");
    const auto now = CurrentDeviceClock;
    // What the tracker does every update: levels set, whether anything plays or not.
    auto updates = [&](int count, float level) {
        for (int k = 0; k < count; ++k) {
            SetChannelVolume(1, level);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    updates(60, 1.0f);  // 1.2 s with nothing playing
    const ALCint64SOFT idle = now();
    updates(5, 1.0f);
    const bool stoodIdle = now() == idle;
    PlaySound(tri, 1, 1);
    updates(5, 1.0f);
    const bool ranForASound = now() > idle;
    PlaySound(tri, 1, 1);  // a new note: the old one fades out beside it, and ends
    updates(5, 1.0f);
    updates(60, 0.0f);  // the voice plays on, silent, as a faded note does
    const ALCint64SOFT silent = now();
    updates(5, 0.0f);
    const bool stoodSilent = now() == silent;
    updates(5, 0.5f);
    const bool ranForALevel = now() > silent;
    testing::internal::GetCapturedStdout();
    std::fprintf(stderr, "idle %d sound %d silent %d level %d\n", stoodIdle, ranForASound, stoodSilent,
                 ranForALevel);
    std::exit(0);
}

TEST_F(LiveDevice, StopsMixingWhenNothingIsHeardAndStartsForTheNextSound) {
    EXPECT_EXIT(IdleAndWake(), testing::ExitedWithCode(0), "^idle 1 sound 1 silent 1 level 1\n");
}

}  // namespace
