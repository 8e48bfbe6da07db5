// The export from inside the tracker: the renderer's bytes, made a slice per
// update while the song and the editor rest; and what it refuses.
#include "tracker/export.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/editor_scenario.h"
#include "tests/support/song_check.h"
#include "tests/support/temp_dir.h"
#include "tracker/codec.h"
#include "tracker/songfile.h"

namespace fs = std::filesystem;

namespace {

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The waveforms the render reads, in this folder's data/.
        for (const auto& entry : fs::directory_iterator(fs::path(QT_BINARY_DIR) / "data")) {
            if (entry.path().extension() == ".wav") fs::copy_file(entry.path(), fs::path("data") / entry.path().filename());
        }
        s.StartEditing();
    }

    void CtrlE() {
        s.Hold(KEY_CONTROL);
        s.Press(KEY_E);
        s.Update();
        s.Release(KEY_CONTROL);
    }

    TempWorkDir dir;
    EditorScenario s;
    SoundEngine& e = s.e();
};

TEST_F(ExportTest, MakesTheRenderersBytesASlicePerUpdateWhileTheSongRests) {
    fs::copy_file(fs::path(QT_SOURCE_DIR) / "tests/render/reference.song", "data/songs/tune");
    e.Filename = "tune";
    s.Press(KEY_F12);
    s.Update();
    ASSERT_EQ(e.StatusInfo, String("File Loaded..."));
    e.Cursorpos = 7;
    e.EDIT_CHANNEL = 3;
    const EngineState before = e;

    CtrlE();
    ASSERT_EQ(e.StatusInfo, String("Export 0%"));
    s.ClearAudio();
    int updates = 0, lastPercent = 0;
    bool rising = true;
    auto progress = [&] { return e.StatusInfo.View().substr(0, 7) == u"Export " && e.StatusInfo.View().back() == u'%'; };
    while (progress() && updates < 10000) {
        s.Type('q');  // keys typed meanwhile change nothing
        s.Update();
        ++updates;
        if (progress()) {
            const int percent = String(e.StatusInfo.Slice(7)).ToInt();
            rising = rising && percent >= lastPercent;
            lastPercent = percent;
        }
    }
    // "Exported tune.wav" would not fit the status field.
    EXPECT_EQ(e.StatusInfo, String("Exported"));
    EXPECT_GT(updates, 1) << "the render is spread over updates";
    EXPECT_TRUE(rising);
    EXPECT_TRUE(s.audio().Calls().empty()) << "the live voices stay silent";
    EXPECT_TRUE(song_check::SameSong(before, e));
    EXPECT_EQ(e.Cursorpos, 7);
    EXPECT_EQ(e.EDIT_CHANNEL, 3);
    EXPECT_EQ(e.STATUS, 0);
    EXPECT_EQ(e.History.UndoSteps(), 0u);

    const std::string render = std::string("'") + QT_BINARY_DIR + "/quadtracker-render' data/songs/tune rendered.wav";
    ASSERT_EQ(std::system(render.c_str()), 0);
    const std::string exported = TempWorkDir::Read("data/songs/tune.wav");
    EXPECT_GT(exported.size(), 44u + 960 * 4 * 100);
    EXPECT_TRUE(exported == TempWorkDir::Read("rendered.wav")) << "byte for byte";
}

TEST_F(ExportTest, AnEmptyNameOrAnUnwritableFolderWritesNothing) {
    CtrlE();
    EXPECT_EQ(e.StatusInfo, String("Enter a Name..."));
    EXPECT_TRUE(fs::is_empty("data/songs"));

    for (const char* name : {".", "..", "a\\b"}) {
        e.Filename = name;
        CtrlE();
        EXPECT_EQ(e.StatusInfo, String("Export Failed!")) << name;
    }

    // A songs "folder" that is a file: nothing can be created in it.
    fs::remove_all("data/songs");
    TempWorkDir::Write("data/songs", "not a folder");
    e.Filename = "tune";
    CtrlE();
    EXPECT_EQ(e.StatusInfo, String("Export Failed!"));
    EXPECT_FALSE(e.Export);

    // A name taken by a folder: the render runs, and its file cannot take the name.
    fs::remove("data/songs");
    fs::create_directories("data/songs/tune.wav");
    e.Track[1] = ChangeTrack(e.Track[1], 1, "q");
    CtrlE();
    for (int k = 0; k < 1000 && e.Export; ++k) s.Update();
    EXPECT_EQ(e.StatusInfo, String("Export Failed!"));
    EXPECT_TRUE(fs::is_directory("data/songs/tune.wav"));
    EXPECT_EQ(std::distance(fs::directory_iterator("data/songs"), fs::directory_iterator()), 1)
        << "no file is left behind";
    EXPECT_EQ(e.Track[1].Slice(0, 1), String("q"));
}

}  // namespace
