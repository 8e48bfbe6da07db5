// Saves that do not finish: a process killed at any moment of a save, and a disk
// that fills up. The song file and its backup must stay whole songs throughout.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "tests/support/fresh_engine.h"
#include "tests/support/song_check.h"
#include "tests/support/temp_dir.h"
#include "tracker/filecmd.h"
#include "tracker/songfile.h"

namespace fs = std::filesystem;

namespace {

// A song of many patterns, so that its files take a while to write; the note
// fills channel 1 and tells the versions apart.
EngineState Version(const EngineState& blank, char16_t note, int patterns) {
    EngineState s = blank;
    std::u16string track(kTrackLength, u'.');
    std::fill(track.begin(), track.begin() + 32 * patterns, note);
    s.Track[1] = String(track);
    for (int k = 0; k < patterns; ++k) s.Patterns[k] = k;
    s.Songlength = 32 * std::min(patterns, 99);
    return s;
}

// The file loads as a whole song; its note, or 0 when it does not load.
char16_t NoteOf(const EngineState& blank, const std::string& name) {
    EngineState s = blank;
    if (LoadFile(s, String(name)) != String("File Loaded...")) return 0;
    return static_cast<char16_t>(s.Track[1][0]);
}

// Regression: saves wrote each file in place, so a kill could leave the song
// and its backup empty, and the next save spread the damage to every copy.
TEST(SaveFaults, AKillAtAnyMomentLeavesTheSongAndItsBackupWhole) {
    TempWorkDir dir;
    auto engine = MakeFreshEngine();
    const EngineState blank = *engine;
    const EngineState a = Version(blank, u'q', 120), b = Version(blank, u'w', 160);
    EngineState first = a;
    ASSERT_EQ(SaveSong(first, "song"), String("File Saved..."));
    ASSERT_EQ(SaveSong(first, "song"), String("File Saved..."));  // a backup of the song itself

    std::mt19937 rng(20261212);
    int kills = 0, saved = 0;
    // A number of kills, not a time: a busy machine makes the test slower, never
    // weaker. Every tenth child is killed only once it has saved the new version,
    // so that some kills surely come after it, however slow the saves.
    for (; kills < 300; ++kills) {
        const bool afterSave = kills % 10 == 0;
        int done[2];
        ASSERT_EQ(pipe(done), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves the two versions in turn until it is killed; each save follows
            // one that the previous child did not finish.
            close(done[0]);
            for (int n = 0;; ++n) {
                EngineState s = n % 2 ? a : b;
                SaveSong(s, "song");
                if (afterSave) {
                    (void)!write(done[1], "w", 1);
                    pause();
                }
            }
        }
        close(done[1]);
        if (afterSave) {
            char c = 0;
            ASSERT_EQ(read(done[0], &c, 1), 1) << "the saving process ended by itself";
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 12000));
        }
        close(done[0]);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process ended by itself";

        const char16_t song = NoteOf(blank, "song"), backup = NoteOf(blank, "song.bk");
        ASSERT_TRUE(song == u'q' || song == u'w') << "song not whole after kill " << kills;
        ASSERT_TRUE(backup == u'q' || backup == u'w') << "backup not whole after kill " << kills;
        saved += song == u'w';
    }
    // The kills landed at different moments: some after a save of the new version.
    EXPECT_GT(saved, 0);
    RecordProperty("kills", kills);
}

// A small file system of its own for the songs folder, which only root may
// mount; elsewhere the test says why it does not run.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
        songs_ = dir_.Path() / "data" / "songs";
        if (mount("tmpfs", songs_.c_str(), "tmpfs", 0, "size=256k") != 0) {
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        }
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) umount2(songs_.c_str(), MNT_DETACH);
    }

    // Fills the file system up to `left` free bytes.
    void LeaveFree(size_t left) {
        const fs::space_info space = fs::space(songs_);
        std::ofstream filler(songs_ / "filler", std::ios::binary | std::ios::app);
        if (space.available > left) filler << std::string(space.available - left, 'x');
    }

    TempWorkDir dir_;
    fs::path songs_;
    bool mounted_ = false;
};

TEST_F(FullDisk, FailedSavesKeepTheOldFilesAndTheSongInMemory) {
    auto engine = MakeFreshEngine();
    const EngineState blank = *engine;
    EngineState s = Version(blank, u'q', 1);
    ASSERT_EQ(SaveSong(s, "song"), String("File Saved..."));
    ASSERT_EQ(SaveSong(s, "song"), String("File Saved..."));

    // Room for the scratch file of the larger version, not for the song as well.
    const EngineState big = Version(blank, u'w', 90);
    const size_t bigBytes = SongFileBytes(big).size();
    LeaveFree(bigBytes + bigBytes / 2);
    s = big;
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(SaveSong(s, "song"), String("Saving Failed!")) << attempt;
        EXPECT_EQ(NoteOf(blank, "song"), u'q') << attempt;
        EXPECT_EQ(NoteOf(blank, "song.bk"), u'q') << attempt;
        EXPECT_TRUE(song_check::SameSong(big, s)) << attempt;
    }
    fs::remove(songs_ / "filler");
    EXPECT_EQ(SaveSong(s, "song"), String("File Saved..."));
    EXPECT_EQ(NoteOf(blank, "song"), u'w');
    EXPECT_EQ(NoteOf(blank, "song.bk"), u'q');
}

}  // namespace
