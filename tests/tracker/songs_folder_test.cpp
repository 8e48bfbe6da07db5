// The songs folder: names that end like a side file can be loaded but never
// saved or exported to; what killed saves leave is removed at start, and only
// that.
#include "tracker/songs_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/files/atomic_file.h"
#include "tests/support/editor_scenario.h"
#include "tests/support/temp_dir.h"
#include "tracker/codec.h"
#include "tracker/songfile.h"

namespace fs = std::filesystem;

namespace {

size_t FilesIn(const fs::path& folder) {
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(folder)) n += entry.is_regular_file() ? 1 : 0;
    return n;
}

// NoteIn loads the named file into a fresh EngineState and returns the first entry of track 1. It
// returns 0 whenever the load status is not "File Loaded...", so a missing or unreadable file
// never matches a typed note.
char16_t NoteIn(const std::string& name) {
    EngineState t;
    if (LoadFile(t, String(name)) != String("File Loaded...")) return 0;
    return static_cast<char16_t>(t.Track[1][0]);
}

TEST(SongsFolder, ReservedNamesLoadButAreNeverSavedOrExportedTo) {
    TempWorkDir dir;
    EditorScenario s;
    SoundEngine& e = s.e();
    s.StartEditing();
    s.TypeEach("q");
    // The first F11 saves song "v" with note q. data/songs/v is then the file copied under each
    // reserved name below.
    e.Filename = "v";
    s.Press(KEY_F11);
    s.Update();
    ASSERT_EQ(NoteIn("v"), u'q');

    std::string temporary;
    // The real writer creates a temporary beside data/songs/v. It is closed and deleted at once
    // and only its name is kept, so the loop checks the writer's actual naming pattern rather than
    // a hand-written one.
    const int fd = CreateFileBeside("data/songs/v", temporary);
    ASSERT_GE(fd, 0);
    ::close(fd);
    fs::remove(temporary);
    const std::string tempName = fs::path(temporary).filename().string();
    ASSERT_TRUE(IsTemporaryName(tempName)) << "the writer's own pattern: " << tempName;

    // The "-2" and the temporary's name are reserved, while "v.autosave-" and "v.autosave-x"
    // further down are songs, so the numbered form needs digits.
    for (const std::string name : {"v.bk", "v.ba", "v.autosave", "v.autosave-2", "v.wav", tempName.c_str()}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CheckSongName(String(name)), SongNameUse::kReserved);
        // Each reserved name holds a copy of v with q, and the in-memory track then differs from
        // it. A save or export that went through would show as a changed note or an extra file.
        fs::copy_file("data/songs/v", "data/songs/" + name, fs::copy_options::overwrite_existing);
        // The count is taken after the copy, so only a write by F11 or Ctrl+E could change it.
        const size_t files = FilesIn("data/songs");
        e.Filename = String(name);
        e.Track[1] = ChangeTrack(e.Track[1], 1, "w");

        s.Press(KEY_F11);
        s.Update();
        EXPECT_EQ(e.StatusInfo, String("Name Reserved"));
        s.Hold(KEY_CONTROL);
        s.Press(KEY_E);
        s.Update();
        s.Release(KEY_CONTROL);
        EXPECT_EQ(e.StatusInfo, String("Name Reserved"));
        EXPECT_FALSE(e.Export);
        EXPECT_EQ(FilesIn("data/songs"), files) << "nothing written";
        EXPECT_EQ(NoteIn(name), u'q');

        // Loading it is how work is taken back: it comes back as song v, changed.
        s.Press(KEY_F12);
        // F12 loads the reserved file, and the editor's name becomes the song it belongs to, "v",
        // not the file's own name.
        s.Update();
        EXPECT_EQ(e.StatusInfo, String("File Loaded..."));
        EXPECT_EQ(e.Filename, String("v"));
        // Removing the copy keeps the count baseline equal for the next name. It also means v.bk,
        // checked at the end, is written by the save below and is not the copy.
        fs::remove("data/songs/" + name);
    }
    // The next save writes v's own file, keeping the one before in v.bk.
    e.Cursorpos = 1;
    s.TypeEach("e");
    s.Press(KEY_F11);
    s.Update();
    EXPECT_EQ(e.StatusInfo, String("File Saved..."));
    EXPECT_EQ(NoteIn("v"), u'e');
    // The save moved the previous contents of v, note q, into v.bk before writing note e.
    EXPECT_EQ(NoteIn("v.bk"), u'q');

    // These names only resemble the reserved endings: an extra suffix, a dash with no digits or
    // with a letter, a missing dot, or a name with nothing before the dot.
    for (const char* name : {"v", "v.bk.x", "v.autosave-", "v.autosave-x", "bk", ".autosave.x"}) {
        EXPECT_EQ(CheckSongName(name), SongNameUse::kSong) << name;
    }
    // SongOfFile strips the reserved ending, including the digits after "autosave-" and the
    // temporary's marker, giving back "v".
    EXPECT_EQ(SongOfFile("v.autosave-12"), String("v"));
    EXPECT_EQ(SongOfFile("v.bk"), String("v"));
    EXPECT_EQ(SongOfFile(String(tempName)), String("v"));
}

TEST(SongsFolder, StaleTemporaryFilesAreRemovedAtStartAndFreshOnesKept) {
    TempWorkDir dir;
    fs::create_directories("state/quadtracker");
    TempWorkDir::LinkFont();
    // Every file dated with this time is two minutes old. The fresh temporary keeps its creation
    // time, so age alone separates it from the stale one.
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    // Both temporaries follow the same pattern (leading dot, tag, ".saving") and differ only in
    // their write time.
    const std::string stale = "data/songs/.tune.a1B2c3.saving", fresh = "data/songs/.tune.Zz9yX8.saving";
    // The fallback temporary lives under state/quadtracker rather than data/songs, and it is
    // cleaned up all the same.
    const std::string staleFallback = "state/quadtracker/.untitled.autosave.q0W9e8.saving";
    // Old, but not the writer's pattern: a user's files.
    const std::string others[] = {"data/songs/.tune.a1B2c3", "data/songs/tune.saving", "data/songs/.notes"};
    for (const std::string& f : {stale, fresh, staleFallback}) TempWorkDir::Write(f, "partial");
    for (const std::string& f : others) TempWorkDir::Write(f, "mine");
    // The user's files are made just as old as the stale temporaries, so only the naming pattern
    // can spare them.
    for (const std::string& f : {stale, staleFallback, others[0], others[1], others[2]}) fs::last_write_time(f, old);

    // The start-up whose clean-up is checked runs while this scenario is constructed.
    EditorScenario start(true);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(staleFallback));
    EXPECT_TRUE(fs::exists(fresh)) << "a save running now in another window";
    for (const std::string& f : others) EXPECT_TRUE(fs::exists(f)) << f;
    // Removing stale temporaries shows no message: the status stays at its idle text.
    EXPECT_EQ(start.e().StatusInfo, String("Standby...")) << "nothing to offer";
}

}  // namespace
