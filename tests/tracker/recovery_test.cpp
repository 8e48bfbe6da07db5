// Unsaved work across runs: a run never replaces or hides another run's
// autosave, offers it at start and takes it back with Ctrl+R as the song it
// belongs to; saving while playing; autosaves when the songs folder cannot be
// written. Each run is an engine of its own on real files.
#include "tracker/recovery.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/editor_scenario.h"
#include "tests/support/temp_dir.h"
#include "tracker/autosave.h"
#include "tracker/songfile.h"

namespace fs = std::filesystem;

namespace {

class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        TempWorkDir::LinkFont();
    }

    // A new run of the tracker, started as the program starts it.
    std::unique_ptr<EditorScenario> Run() {
        auto run = std::make_unique<EditorScenario>(true);
        run->Update();
        return run;
    }

    // A run that types the notes into a new song and is closed: its work is
    // left as the close leaves it.
    void RunAndClose(const char* notes, const char* name = "") {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto run = Run();
            run->StartEditing();
            run->e().Filename = name;
            run->TypeEach(notes);
            run->e().OnClose();  // does not return
            _exit(99);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    static void CtrlR(EditorScenario& s) {
        s.Hold(KEY_CONTROL);
        s.Press(KEY_R);
        s.Update();
        s.Release(KEY_CONTROL);
    }

    // The note on row 0 of channel 1 of a song file (a real path or a name in
    // the songs folder), 0 when it does not load as a whole song.
    static char16_t NoteIn(const std::string& file) {
        FinishAutosaves();
        EngineState t;
        const String path = file.find('/') == std::string::npos ? String("data/songs/" + file) : String(file);
        if (LoadFileAt(t, path) != String("File Loaded...")) return 0;
        return static_cast<char16_t>(t.Track[1][0]);
    }

    TempWorkDir dir;
};

TEST_F(RecoveryTest, ASecondRunNeitherReplacesNorHidesTheFirstRunsWork) {
    RunAndClose("q");
    ASSERT_EQ(NoteIn("untitled.autosave"), u'q');

    auto second = Run();
    SoundEngine& e = second->e();
    EXPECT_EQ(e.StatusInfo, String("Unsaved: Ctrl+R"));

    // The new run's own unnamed song goes to a fresh autosave.
    second->StartEditing();
    second->TypeEach("w");
    second->Update(kAutosaveInterval);
    EXPECT_EQ(NoteIn("untitled.autosave"), u'q');
    EXPECT_EQ(NoteIn("untitled-2.autosave"), u'w');

    // Ctrl+R takes the first run's work back as its own song, changed.
    CtrlR(*second);
    EXPECT_EQ(e.StatusInfo, String("Recovered"));
    EXPECT_EQ(e.Track[1][0], u'q');
    EXPECT_EQ(e.Track[1].Slice(1, 32), String(std::string(31, '.'))) << "Ctrl+R is no note";
    EXPECT_EQ(e.Filename, String("untitled"));
    EXPECT_TRUE(e.Unsaved);
    // Saved under its name: the autosave it came from has done its work.
    second->Press(KEY_F11);
    second->Update();
    EXPECT_EQ(e.StatusInfo, String("File Saved..."));
    EXPECT_EQ(NoteIn("untitled"), u'q');
    EXPECT_FALSE(fs::exists("data/songs/untitled.autosave"));
    EXPECT_FALSE(e.Unsaved);
    EXPECT_EQ(NoteIn("untitled-2.autosave"), u'w') << "the second run's own work stays";
}

TEST_F(RecoveryTest, CtrlRStepsFromTheNewestToOlderAndAnAutosaveLoadsByNameAsItsSong) {
    RunAndClose("e", "older");
    // Ordered by time: the one written first is the older.
    fs::last_write_time("data/songs/older.autosave", fs::file_time_type::clock::now() - std::chrono::hours(1));
    RunAndClose("r", "newer");
    // Not offered: a file that is not a whole song, and an autosave that holds
    // what its song holds.
    TempWorkDir::Write("data/songs/cut.autosave", "PSG1 cut short");
    fs::copy_file("data/songs/newer.autosave", "data/songs/same");
    fs::copy_file("data/songs/newer.autosave", "data/songs/same.autosave");

    auto run = Run();
    SoundEngine& e = run->e();
    EXPECT_EQ(FindUnsavedWork().size(), 2u);
    CtrlR(*run);
    EXPECT_EQ(e.Filename, String("newer"));
    EXPECT_EQ(e.Track[1][0], u'r');
    CtrlR(*run);
    EXPECT_EQ(e.Filename, String("older"));
    EXPECT_EQ(e.Track[1][0], u'e');

    // A further edit of the taken-back song replaces its autosave (it is this
    // song's earlier state now), never another one.
    run->StartEditing();
    e.Cursorpos = 1;
    run->TypeEach("t");
    run->Update(kAutosaveInterval);
    EXPECT_EQ(NoteIn("older.autosave"), u't');
    EXPECT_FALSE(fs::exists("data/songs/older.autosave-2"));

    // Typed by name, an autosave loads as its song, too.
    e.Filename = "newer.autosave";
    run->Press(KEY_F12);
    run->Update();
    EXPECT_EQ(e.StatusInfo, String("File Loaded..."));
    EXPECT_EQ(e.Filename, String("newer"));
    EXPECT_TRUE(e.Unsaved);
    run->Press(KEY_F11);
    run->Update();
    EXPECT_EQ(NoteIn("newer"), u'r');
    EXPECT_FALSE(fs::exists("data/songs/newer.autosave"));
    EXPECT_TRUE(fs::exists("data/songs/cut.autosave")) << "never deleted";
    EXPECT_TRUE(fs::exists("data/songs/same.autosave"));
}

TEST_F(RecoveryTest, AnotherRunsAutosaveOfANamedSongIsNeitherReplacedNorRemoved) {
    RunAndClose("q", "tune");
    auto run = Run();
    SoundEngine& e = run->e();
    run->StartEditing();
    e.Filename = "tune";
    run->TypeEach("w");
    run->Update(kAutosaveInterval);
    EXPECT_EQ(NoteIn("tune.autosave"), u'q');
    EXPECT_EQ(NoteIn("tune.autosave-2"), u'w');
    // Saving tune removes this run's autosave only.
    run->Press(KEY_F11);
    run->Update();
    EXPECT_EQ(e.StatusInfo, String("File Saved..."));
    EXPECT_FALSE(fs::exists("data/songs/tune.autosave-2"));
    EXPECT_EQ(NoteIn("tune.autosave"), u'q');
}

TEST_F(RecoveryTest, SaveWhilePlayingWorksAndTheOtherCommandsSayToStopFirst) {
    auto run = Run();
    SoundEngine& e = run->e();
    run->StartEditing();
    run->TypeEach("q");
    e.Filename = "live";
    ASSERT_TRUE(e.Unsaved);
    run->Press(KEY_F2);
    run->Update(3);
    ASSERT_EQ(e.STATUS, 1);
    const int row = e.i;

    run->Press(KEY_F11);
    run->Update();
    EXPECT_EQ(e.StatusInfo, String("File Saved..."));
    EXPECT_EQ(NoteIn("live"), u'q');
    EXPECT_FALSE(e.Unsaved);
    EXPECT_EQ(e.STATUS, 1) << "playing on";
    run->Update(10);
    EXPECT_EQ(e.StatusInfo, String("File Saved...")) << "the result stays on the status line";
    EXPECT_NE(e.i, row);

    for (int key : {KEY_E, KEY_R}) {
        e.StatusInfo = "";
        run->Hold(KEY_CONTROL);
        run->Press(key);
        run->Update();
        run->Release(KEY_CONTROL);
        EXPECT_EQ(e.StatusInfo, String("Stop first")) << key;
    }
    e.StatusInfo = "";
    run->Press(KEY_F12);
    run->Update();
    EXPECT_EQ(e.StatusInfo, String("Stop first"));
    EXPECT_EQ(e.STATUS, 1);
    EXPECT_FALSE(e.Export);
}

TEST_F(RecoveryTest, AnUnwritableSongsFolderSendsTheAutosaveToTheFallbackFolder) {
    auto run = Run();
    SoundEngine& e = run->e();
    // Root writes through a read-only folder; a file where the folder was stops everyone.
    fs::remove_all("data/songs");
    TempWorkDir::Write("data/songs", "not a folder");
    run->StartEditing();
    run->TypeEach("q");

    testing::internal::CaptureStderr();
    run->Update(kAutosaveInterval);
    FinishAutosaves();
    run->Update();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(e.StatusInfo, String("Autosave Failed"));
    const std::string fallback = (dir.Path() / "state" / "quadtracker" / "untitled.autosave").string();
    EXPECT_EQ(NoteIn(fallback), u'q');
    EXPECT_NE(said.find(fallback), std::string::npos) << said;

    // Said once, not at every write.
    e.StatusInfo = "Editing...";
    e.Cursorpos = 1;
    run->TypeEach("w");
    run->Update(kAutosaveInterval);
    FinishAutosaves();
    run->Update();
    EXPECT_EQ(e.StatusInfo, String("Editing..."));
    EXPECT_EQ(NoteIn(fallback), u'w');

    // The next start offers it from there.
    fs::remove("data/songs");
    fs::create_directories("data/songs");
    auto next = Run();
    EXPECT_EQ(next->e().StatusInfo, String("Unsaved: Ctrl+R"));
    CtrlR(*next);
    EXPECT_EQ(next->e().Track[1][0], u'w');
    EXPECT_EQ(next->e().Filename, String("untitled"));
}

TEST_F(RecoveryTest, ClosingWhenNothingCanBeWrittenSaysSoBeforeTheEnd) {
    TempWorkDir::Write("state", "not a folder either");
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(err[1], STDERR_FILENO);
        auto run = Run();
        fs::remove_all("data/songs");
        TempWorkDir::Write("data/songs", "not a folder");
        run->StartEditing();
        run->TypeEach("q");
        run->e().OnClose();
        _exit(99);
    }
    close(err[1]);
    std::string said;
    char buffer[256];
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
    close(err[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(said.find("not on disk"), std::string::npos) << said;
    EXPECT_NE(said.find("could not be written"), std::string::npos) << said;
}

}  // namespace
