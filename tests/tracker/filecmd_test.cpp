// The file name field and the save and load commands, on real files in a
// temporary data folder.
#include "tracker/filecmd.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/editor_scenario.h"
#include "tracker/codec.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the test with a working directory of its own that holds data/songs/.
class FileCommandTest : public ::testing::Test {
protected:
    // The pid and test name keep the folder apart from other runs and other tests. Leftovers are
    // removed before data/songs is created, and the working directory moves there so the engine's
    // relative song paths land inside it.
    void SetUp() override {
        old_dir_ = fs::current_path();
        dir_ = fs::temp_directory_path() /
               ("qt_filecmd_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data" / "songs");
        fs::current_path(dir_);
    }
    // The old working directory comes back before the folder is removed, so later tests do not run
    // inside a deleted directory.
    void TearDown() override {
        fs::current_path(old_dir_);
        fs::remove_all(dir_);
    }

    fs::path Song(const std::string& name) const { return dir_ / "data" / "songs" / name; }

    // A click at (100, 450) opens the name field, the characters are typed, and Enter closes the
    // field.
    void TypeName(const char* name) {
        s.Click(100, 450);
        s.Update();
        s.TypeEach(name);
        s.Press(KEY_ENTER);
        s.Update();
    }
    void Save() {
        s.Press(KEY_F11);
        s.Update();
    }
    void Load() {
        s.Press(KEY_F12);
        s.Update();
    }
    // The row is zero-based but ChangeTrack's position starts at 1, so row 0 writes the first
    // character of track 1.
    void Note(int row, const char* note) {
        e.Track[1] = ChangeTrack(e.Track[1], row + 1, note);
    }

    EditorScenario s;
    SoundEngine& e = s.e();
    fs::path old_dir_, dir_;
};

TEST_F(FileCommandTest, NameFieldTakesThirtyTwoTypedCharacters) {
    s.StartEditing();
    s.Click(100, 450);
    s.Update();
    EXPECT_EQ(e.FilenameInputOn, 1);
    EXPECT_EQ(e.STATUS, 2);
    // 36 characters are typed, but only the first 32 are kept.
    s.TypeEach("abcdefghijklmnopqrstuvwxyz0123456789");
    EXPECT_EQ(e.Filename, String("abcdefghijklmnopqrstuvwxyz012345"));
    s.Press(KEY_ENTER);
    s.Update();
    EXPECT_EQ(e.FilenameInputOn, 0);
    EXPECT_EQ(e.Filename.Length(), 32);
    // A second click keeps the name and types on at its end.
    s.Click(100, 450);
    s.Update();
    // Delete after the second click takes the 32-character name to 31, so the field reopened with
    // the name kept.
    s.Press(KEY_DELETE);
    s.Update();
    EXPECT_EQ(e.Filename.Length(), 31);
}

TEST_F(FileCommandTest, DeleteRemovesExactlyOneCharacter) {
    TypeName("tunes");
    s.Click(100, 450);
    s.Update();
    s.Press(KEY_DELETE);
    s.Update();
    EXPECT_EQ(e.Filename, String("tune"));
    // Six presses on four characters: the extra presses on an empty name change nothing, and the
    // field stays open.
    for (int n = 0; n < 6; ++n) {
        s.Press(KEY_DELETE);
        s.Update();
    }
    EXPECT_TRUE(e.Filename.Empty());
    EXPECT_EQ(e.FilenameInputOn, 1);
}

TEST_F(FileCommandTest, NameFieldRefusesSeparatorsAndNavigationKeys) {
    s.Click(100, 450);
    s.Update();
    // The separators are dropped and the other characters are kept, giving "abc".
    s.TypeEach("a/b\\c");
    for (int key : {KEY_LEFT, KEY_RIGHT, KEY_PAGEDOWN, KEY_TAB}) {
        s.Press(key);
        s.Update();
    }
    EXPECT_EQ(e.Filename, String("abc"));
}

TEST_F(FileCommandTest, EscapeLeavesTheNameFieldWithItsOldName) {
    s.Click(100, 450);
    s.Update();
    s.TypeEach("abc");
    s.Press(KEY_ENTER);
    s.Update();
    s.Click(100, 450);
    s.Update();
    s.TypeEach("xy");
    // Backspace removes only the "y" just typed, leaving "abcx".
    s.Press(KEY_BACKSPACE);
    s.Update();
    EXPECT_EQ(e.Filename, String("abcx"));
    // Escape brings back the name from before the second click, not the one being edited.
    s.Press(KEY_ESCAPE);
    s.Update();
    EXPECT_EQ(e.Filename, String("abc"));
    EXPECT_EQ(e.FilenameInputOn, 0);
}

// Regression: Backspace did nothing, and a held Delete removed one character.
TEST_F(FileCommandTest, BackspaceAndDeleteTakeACharacterPerPressAndPerRepeat) {
    s.StartEditing();
    s.Click(100, 450);
    s.Update();
    EXPECT_EQ(e.StatusInfo, String("Standby...")) << "the field holds the tracker on standby";
    s.TypeEach("abcdefgh");
    s.Press(KEY_BACKSPACE);
    s.Update();
    EXPECT_EQ(e.Filename, String("abcdefg"));
    // A held key: the first press and two repeats of the host, one per update.
    for (int key : {KEY_BACKSPACE, KEY_DELETE}) {
        for (int n = 0; n < 3; ++n) {
            s.Hold(key);
            s.Update();
        }
        s.Release(key);
        s.Update();
    }
    EXPECT_EQ(e.Filename, String("a"));
}

TEST_F(FileCommandTest, FirstAndSecondSaveKeepTheBackup) {
    s.StartEditing();
    TypeName("tune");
    Note(0, "q");
    e.Descriptions[1] = "Lead";
    Save();
    EXPECT_EQ(e.StatusInfo, String("File Saved..."));
    const std::string first = ReadBytes(Song("tune"));
    ASSERT_GT(first.size(), 7u);
    // The file starts with the "PSG1" tag, and the first note of track 1 sits at byte 7.
    EXPECT_EQ(first.substr(0, 4), "PSG1");
    EXPECT_EQ(first[7], 'q');
    // After the first save, tune.ba matches the new file and tune.bk exists.
    EXPECT_EQ(ReadBytes(Song("tune.ba")), first);
    EXPECT_TRUE(fs::exists(Song("tune.bk")));
    // Memory holds what the file keeps: the description filled to 21 characters.
    EXPECT_EQ(e.Descriptions[1], String("Lead" + std::string(17, ' ')));
    EXPECT_EQ(e.Track[1].Slice(0, 1), String("q"));

    Note(1, "w");
    Save();
    EXPECT_EQ(e.StatusInfo, String("File Saved..."));
    const std::string second = ReadBytes(Song("tune"));
    EXPECT_EQ(second[7], 'q');
    EXPECT_EQ(second[8], 'w');
    EXPECT_EQ(ReadBytes(Song("tune.ba")), second);
    // After the second save, tune.ba holds the new bytes and tune.bk holds the first save's bytes.
    EXPECT_EQ(ReadBytes(Song("tune.bk")), first);
    EXPECT_EQ(e.Track[1].Slice(0, 2), String("qw"));
    EXPECT_EQ(e.Track[1].Length(), kTrackLength);
}

TEST_F(FileCommandTest, SaveButtonWhileTypingUsesTheNameSoFar) {
    s.Click(100, 450);
    s.Update();
    s.TypeEach("ab");
    // The save button, clicked while the field is open, saves under the name typed so far and
    // leaves the field open.
    s.Click(441 + 27, 440 + 10);
    s.Update();
    EXPECT_EQ(e.StatusInfo, String("File Saved..."));
    EXPECT_TRUE(fs::exists(Song("ab")));
    EXPECT_EQ(e.FilenameInputOn, 1);
}

TEST_F(FileCommandTest, LoadReplacesTheSong) {
    TypeName("song");
    Note(5, "e");
    e.Patterns[2] = 3;
    Save();
    // The note and the pattern entry are cleared so that the load visibly brings them back.
    Note(5, ".");
    e.Patterns[2] = 0;
    s.Click(387 + 27, 440 + 10);  // the load button
    s.Update();
    EXPECT_EQ(e.StatusInfo, String("File Loaded..."));
    EXPECT_EQ(e.Track[1].Slice(5, 6), String("e"));
    EXPECT_EQ(e.Patterns[2], 3);

    TypeName("x");  // "songx"
    Load();
    // The field appends to "song", and no file named "songx" exists.
    EXPECT_EQ(e.StatusInfo, String("Loading Failed!"));
}

// Regression: the load button's left end lies inside the name field's zone, so a
// click there loaded and opened the field: the next note key went into the name.
TEST_F(FileCommandTest, AClickOnTheLoadButtonOnlyLoads) {
    TypeName("song");
    Note(5, "e");
    Save();
    s.StartEditing();
    // x = 395 lies on the load button, at the left end that overlaps the name field's zone.
    s.Click(395, 450);
    s.Update();
    EXPECT_EQ(e.StatusInfo, String("File Loaded..."));
    EXPECT_EQ(e.FilenameInputOn, 0);
    EXPECT_EQ(e.STATUS, 0);
    // With the field closed, "q" is a note key: the name stays "song" and the note lands in the
    // track.
    s.TypeEach("q");
    EXPECT_EQ(e.Filename, String("song"));
    EXPECT_EQ(e.Track[1].Slice(0, 1), String("q"));
    // Left of the button the field still opens.
    s.Click(380, 450);
    s.Update();
    EXPECT_EQ(e.FilenameInputOn, 1);
}

TEST_F(FileCommandTest, MissingSongsFolderIsCreated) {
    // With data/songs removed, saving must create the folder again.
    fs::remove_all(dir_ / "data" / "songs");
    TypeName("new");
    Note(0, "y");
    Save();
    EXPECT_EQ(e.StatusInfo, String("File Saved..."));
    EXPECT_EQ(ReadBytes(Song("new"))[7], 'y');
}

TEST_F(FileCommandTest, SongsFolderThatCannotBeMadeFailsAndKeepsTheSong) {
    fs::remove_all(dir_ / "data" / "songs");
    // A regular file takes the songs folder's path, so the folder cannot be created.
    std::ofstream(dir_ / "data" / "songs") << "not a folder";
    TypeName("tune");
    Note(3, "r");
    e.spd = 7;
    Save();
    EXPECT_EQ(e.StatusInfo, String("Saving Failed!"));
    // After the failed save, the edited note and speed stay in memory.
    EXPECT_EQ(e.Track[1].Slice(3, 4), String("r"));
    EXPECT_EQ(e.spd, 7.0f);
}

TEST_F(FileCommandTest, UnwritableBackupFailsAndKeepsTheEditedSong) {
    TypeName("tune");
    Note(0, "q");
    Save();
    const std::string saved = ReadBytes(Song("tune"));
    fs::remove(Song("tune.bk"));
    fs::create_directory(Song("tune.bk"));  // cannot be opened for writing, even by root
    Note(0, "w");
    // This change to Songlength checks that memory keeps every edit, not just the note.
    e.Songlength = 64;
    Save();
    EXPECT_EQ(e.StatusInfo, String("Saving Failed!"));
    // Not the version on disk that the backup step had loaded.
    EXPECT_EQ(e.Track[1].Slice(0, 1), String("w"));
    EXPECT_EQ(e.Songlength, 64);
    // The failed save leaves the first save's file on disk untouched.
    EXPECT_EQ(ReadBytes(Song("tune")), saved);
}

TEST_F(FileCommandTest, UnwritableSongFileFails) {
    // A directory takes the song file's name, so the file cannot be opened for writing.
    fs::create_directory(Song("tune"));
    TypeName("tune");
    Note(0, "q");
    Save();
    EXPECT_EQ(e.StatusInfo, String("Saving Failed!"));
    EXPECT_EQ(e.Track[1].Slice(0, 1), String("q"));
}

TEST_F(FileCommandTest, EmptyNameWritesNothing) {
    // With no name typed, saving writes nothing, loading fails, and the song in memory stays as it
    // is.
    Note(0, "q");
    Save();
    EXPECT_EQ(e.StatusInfo, String("Enter a Name..."));
    EXPECT_TRUE(fs::is_empty(dir_ / "data" / "songs"));
    EXPECT_EQ(e.Track[1].Slice(0, 1), String("q"));
    Load();
    EXPECT_EQ(e.StatusInfo, String("Loading Failed!"));
    EXPECT_EQ(e.Track[1].Slice(0, 1), String("q"));
}

TEST_F(FileCommandTest, DotNamesNeverLeaveTheSongsFolder) {
    // These names would point at the songs folder itself or at its parent, so both save and load
    // must fail and nothing may appear in the folder.
    for (const char* name : {".", ".."}) {
        e.Filename = name;
        Note(0, "q");
        Save();
        EXPECT_EQ(e.StatusInfo, String("Saving Failed!")) << name;
        Load();
        EXPECT_EQ(e.StatusInfo, String("Loading Failed!")) << name;
        EXPECT_EQ(e.Track[1].Slice(0, 1), String("q"));
    }
    EXPECT_TRUE(fs::is_empty(dir_ / "data" / "songs"));
}

}  // namespace
