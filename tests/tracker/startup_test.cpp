// What start-up says when the program cannot work as usual: without a data
// folder the screen, in the program's built-in glyphs, and stderr name the
// folder looked for; without a sound device the status line says so.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/audio/audio.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/recording_graphics.h"
#include "tests/support/fresh_engine.h"

namespace fs = std::filesystem;

namespace {

TEST(StartUp, WithoutADataFolderTheScreenAndStderrNameTheFolder) {
    const fs::path before = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "qt-nodata-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::current_path(pattern);

    RecordingGraphics device;
    ResetGraphicsModule();
    SetGraphicsDevice(&device);
    testing::internal::CaptureStderr();
    auto engine = MakeFreshEngine();
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string looked = pattern + "/data";
    EXPECT_NE(said.find(looked), std::string::npos) << said;
    EXPECT_EQ(engine->StatusInfo, String("No data folder"));

    // Without a font the text is drawn as rectangles: enough of them for the
    // status line and the folder's name, inside the window.
    device.BeginRender();
    BeginRender();
    engine->OnRender();
    EndRender();
    device.EndRender();
    const auto quads = device.Quads();
    EXPECT_GT(quads.size(), 20u * (String("Status: No data folder").Length() + looked.size()) / 10);
    for (const RecordedQuad& q : quads) {
        EXPECT_EQ(q.surface, nullptr);
        EXPECT_LE(q.x1, 640.0f);
        EXPECT_GE(q.y0, 0.0f);
    }
    // The updates run as usual meanwhile.
    engine->OnUpdate();

    ResetGraphicsModule();
    fs::current_path(before);
    fs::remove_all(pattern);
}

// OpenAL Soft reads its driver list once, at its first use: in a child of its own.
TEST(StartUp, WithoutASoundDeviceTheStatusLineSaysSo) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        std::unique_ptr<gxtkAudio> device(NewOpenAlAudio());
        SetAudioDevice(device.get());
        auto engine = MakeFreshEngine();
        const bool ok = SoundDeviceMissing() && engine->StatusInfo == String("No sound device");
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
