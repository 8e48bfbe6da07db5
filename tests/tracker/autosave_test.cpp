// Autosave: unsaved changes written every 30 seconds, before a load and at
// close; nothing written without changes; removed by a save of the name.
#include "tracker/autosave.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/editor_scenario.h"
#include "tests/support/temp_dir.h"
#include "tracker/songfile.h"

namespace fs = std::filesystem;

namespace {

class AutosaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        e.Autosaving = true;
        s.Update();  // the first update takes the song as it starts
        s.StartEditing();
    }

    static fs::path Song(const std::string& name) { return fs::path("data/songs") / name; }
    static bool Exists(const std::string& name) {
        FinishAutosaves();
        return fs::exists(Song(name));
    }
    // The note on row 0 of channel 1 in a song file, 0 when it does not load.
    char16_t NoteIn(const std::string& name) {
        FinishAutosaves();
        EngineState t = e;
        if (LoadFile(t, String(name)) != String("File Loaded...")) return 0;
        return static_cast<char16_t>(t.Track[1][0]);
    }
    void Name(const char* name) { e.Filename = name; }

    TempWorkDir dir;
    EditorScenario s;
    SoundEngine& e = s.e();
};

TEST_F(AutosaveTest, UnsavedChangesAreWrittenEveryThirtySeconds) {
    s.Update(kAutosaveInterval);
    EXPECT_FALSE(Exists("untitled.autosave")) << "nothing changed yet";

    s.TypeEach("q");
    EXPECT_FALSE(Exists("untitled.autosave")) << "written at the timer, not at each edit";
    s.Update(kAutosaveInterval);
    EXPECT_EQ(NoteIn("untitled.autosave"), u'q');

    // Nothing new: the file is not written again.
    fs::remove(Song("untitled.autosave"));
    s.Update(kAutosaveInterval);
    EXPECT_FALSE(Exists("untitled.autosave"));

    // With a typed name, the autosave takes it.
    Name("tune");
    e.Cursorpos = 1;
    s.TypeEach("w");
    s.Update(kAutosaveInterval);
    EXPECT_EQ(NoteIn("tune.autosave"), u'w');
}

TEST_F(AutosaveTest, ALoadFirstKeepsTheSongItReplaces) {
    Name("first");
    s.TypeEach("q");
    s.Press(KEY_F11);
    s.Update();
    ASSERT_EQ(e.StatusInfo, String("File Saved..."));
    e.Cursorpos = 1;
    s.TypeEach("e");  // unsaved

    Name("first");
    s.Press(KEY_F12);  // reloads the saved song over the unsaved change
    s.Update();
    ASSERT_EQ(e.StatusInfo, String("File Loaded..."));
    EXPECT_EQ(e.Track[1][0], u'q');
    EXPECT_EQ(NoteIn("first.autosave"), u'e');

    // The autosave loads by its name; that song is "first" again.
    Name("first.autosave");
    s.Press(KEY_F12);
    s.Update();
    ASSERT_EQ(e.StatusInfo, String("File Loaded..."));
    EXPECT_EQ(e.Track[1][0], u'e');
    EXPECT_EQ(AutosaveName(e), String("first"));
}

TEST_F(AutosaveTest, ASaveOfTheNameRemovesItsAutosave) {
    Name("tune");
    s.TypeEach("q");
    s.Update(kAutosaveInterval);
    ASSERT_TRUE(Exists("tune.autosave"));
    s.Press(KEY_F11);
    s.Update();
    ASSERT_EQ(e.StatusInfo, String("File Saved..."));
    EXPECT_FALSE(Exists("tune.autosave"));
    // Saved: the timer finds nothing to write.
    s.Update(kAutosaveInterval);
    EXPECT_FALSE(Exists("tune.autosave"));
}

// The window's title: the song's name, and a mark while it differs from what was
// last loaded or saved (an autosave does not clear it; undoing the change does).
TEST_F(AutosaveTest, TheTitleNamesTheSongAndMarksUnsavedChanges) {
    EXPECT_EQ(e.DocumentName(), String("untitled"));
    EXPECT_FALSE(e.DocumentChanged());
    s.TypeEach("q");
    EXPECT_TRUE(e.DocumentChanged());
    s.Update(kAutosaveInterval);
    ASSERT_TRUE(Exists("untitled.autosave"));
    EXPECT_TRUE(e.DocumentChanged()) << "an autosave is not a save";
    s.Hold(KEY_CONTROL);
    s.Press(KEY_Z);
    s.Update();
    s.Release(KEY_CONTROL);
    EXPECT_FALSE(e.DocumentChanged()) << "undone: the song is as it started";

    Name("tune");
    EXPECT_EQ(e.DocumentName(), String("untitled")) << "a typed name is not the song's yet";
    s.TypeEach("w");
    s.Press(KEY_F11);
    s.Update();
    ASSERT_EQ(e.StatusInfo, String("File Saved..."));
    EXPECT_EQ(e.DocumentName(), String("tune"));
    EXPECT_FALSE(e.DocumentChanged());
    e.InsArrayData[8 + 4] += 1;  // an instrument value is part of the song too
    s.Update();
    EXPECT_TRUE(e.DocumentChanged());

    Name("tune");
    s.Press(KEY_F12);
    s.Update();
    ASSERT_EQ(e.StatusInfo, String("File Loaded..."));
    EXPECT_EQ(e.DocumentName(), String("tune"));
    EXPECT_FALSE(e.DocumentChanged());
}

// Closing ends the process at once; the unsaved song is on disk before it does.
TEST_F(AutosaveTest, ClosingWritesTheUnsavedSongBeforeTheProgramEnds) {
    s.TypeEach("r");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        e.OnClose();  // does not return
        _exit(99);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(NoteIn("untitled.autosave"), u'r');
}

TEST_F(AutosaveTest, NothingIsWrittenWhileAutosaveIsOff) {
    e.Autosaving = false;
    s.TypeEach("q");
    s.Update(kAutosaveInterval);
    AutosaveIfChanged(e);
    EXPECT_TRUE(fs::is_empty("data/songs"));
}

}  // namespace
