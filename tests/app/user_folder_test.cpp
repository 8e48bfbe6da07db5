// The user's working folder: made on first start with links to the resources and
// to the songs folder, old build songs copied in (never moved, never over a song
// of the same name, never anything but a regular file, never twice), and a home
// that cannot hold the songs reported with nothing saved anywhere else.
#include "app/user_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "app/app.h"
#include "app/user_tracker.h"
#include "tests/support/editor_scenario.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every path under root, with what it is: to tell that nothing was written.
std::set<std::string> Tree(const fs::path& root) {
    std::set<std::string> all;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        all.insert(it->path().string() + (it->is_symlink() ? " link" : it->is_directory() ? " dir" : " file"));
    }
    return all;
}

class UserFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qt-user-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "res" / "songs");
        Write(root_ / "res" / "Background.png", "png");
        Write(root_ / "res" / "ramp_64.wav", "wav");
        places_.dataHome = (root_ / "xdg").string();
        places_.resources = (root_ / "res").string();
        places_.scratch = root_.string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::current_path(old_, ec);
        fs::remove_all(root_, ec);
    }

    fs::path Home() const { return root_ / "xdg" / "quadtracker"; }

    fs::path old_ = fs::current_path();
    fs::path root_;
    WorkFolderPlaces places_;
};

TEST_F(UserFolderTest, MakesTheFolderWithLinksAndCopiesOldSongsInOnce) {
    const fs::path old = root_ / "build" / "data" / "songs";
    fs::create_directories(old / "adir");
    Write(old / "tune", "PSG1 old tune");
    Write(old / "kept", "PSG1 build version");
    ASSERT_EQ(mkfifo((old / "pipe").c_str(), 0600), 0);
    fs::create_symlink(old / "tune", old / "alias");
    fs::create_directories(Home() / "songs");
    Write(Home() / "songs" / "kept", "PSG1 user version");
    places_.oldSongs = old.string();
    const std::set<std::string> before = Tree(old);

    WorkFolder w = MakeWorkFolder(places_);
    EXPECT_EQ(w.path, Home().string());
    EXPECT_EQ(w.songs, (Home() / "songs").string());
    EXPECT_FALSE(w.temporary);
    EXPECT_EQ(w.status, "");
    EXPECT_TRUE(w.problems.empty()) << w.problems.front();
    // The program reads ./data/ there: the resources and the songs.
    EXPECT_EQ(fs::read_symlink(Home() / "data" / "Background.png"), root_ / "res" / "Background.png");
    EXPECT_EQ(Read(Home() / "data" / "ramp_64.wav"), "wav");
    EXPECT_EQ(fs::read_symlink(Home() / "data" / "songs"), "../songs");
    EXPECT_TRUE(fs::equivalent(Home() / "data" / "songs", Home() / "songs"));

    EXPECT_EQ(Read(Home() / "songs" / "tune"), "PSG1 old tune");
    EXPECT_EQ(Read(Home() / "songs" / "kept"), "PSG1 user version") << "not overwritten";
    for (const char* skipped : {"adir", "pipe", "alias"}) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(Home() / "songs" / skipped))) << skipped;
    }
    EXPECT_EQ(Tree(old), before) << "the build folder keeps everything";

    // A song the user deleted is not copied back; one saved there since is; links
    // follow the resources as they are now.
    fs::remove(Home() / "songs" / "tune");
    Write(old / "later", "PSG1 later");
    fs::remove(root_ / "res" / "ramp_64.wav");
    Write(root_ / "res" / "tri_64.wav", "tri");
    w = MakeWorkFolder(places_);
    EXPECT_TRUE(w.problems.empty()) << w.problems.front();
    EXPECT_FALSE(fs::exists(Home() / "songs" / "tune"));
    EXPECT_EQ(Read(Home() / "songs" / "later"), "PSG1 later");
    EXPECT_FALSE(fs::exists(fs::symlink_status(Home() / "data" / "ramp_64.wav")));
    EXPECT_EQ(Read(Home() / "data" / "tri_64.wav"), "tri");
    EXPECT_EQ(Tree(old).size(), before.size() + 1);
}

// A home where the songs folder cannot be made: the folder that should hold it is
// a file. (Permissions would not stop root, which the tests may run as.)
TEST_F(UserFolderTest, AHomeThatCannotHoldTheSongsIsReportedAndNothingIsSavedAnywhere) {
    Write(root_ / "xdg", "a file where the home's data folder should be");
    WorkFolder w = MakeWorkFolder(places_);
    EXPECT_EQ(w.status, kNoSongsFolder);
    ASSERT_FALSE(w.problems.empty());
    EXPECT_NE(w.problems.front().find((Home() / "songs").string()), std::string::npos) << w.problems.front();
    ASSERT_TRUE(w.temporary);
    ASSERT_FALSE(w.path.empty());
    EXPECT_EQ(Read(fs::path(w.path) / "data" / "Background.png"), "png") << "the resources are there";

    const std::set<std::string> before = Tree(root_);
    fs::current_path(w.path);
    {
        ResetAppModule();
        UserTracker tracker{String(w.status)};
        tracker.OnCreate();
        EXPECT_EQ(tracker.StatusInfo, String(kNoSongsFolder)) << "on the status line from the start";
    }
    {
        EditorScenario s;
        s.StartEditing();
        s.e().Filename = "tune";
        s.Press(KEY_F11);
        s.Update();
        EXPECT_EQ(s.e().StatusInfo, String("Saving Failed!"));
    }
    EXPECT_EQ(Tree(root_), before) << "no file written anywhere";
    fs::current_path(old_);
    RemoveWorkFolder(w);
    EXPECT_FALSE(fs::exists(w.path));
    EXPECT_TRUE(fs::exists(root_ / "res" / "Background.png")) << "only the stand-in goes";
}

// Read-only by permission, as a user who is not root meets it: run as nobody when
// the tests run as root. The songs folder that exists but cannot be written still
// loads its songs.
TEST_F(UserFolderTest, AReadOnlyHomeIsReportedAsSuchAndItsSongsStillLoad) {
    struct Case {
        bool songsExist;
        const char* status;
    };
    for (const Case c : {Case{false, kNoSongsFolder}, Case{true, kSongsReadOnly}}) {
        SCOPED_TRACE(c.status);
        fs::remove_all(root_ / "xdg");
        fs::create_directories(root_ / "xdg");
        if (c.songsExist) {
            fs::create_directories(Home() / "songs");
            Write(Home() / "songs" / "tune", "PSG1 tune");
        }
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::permissions(root_ / "res", fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
        const fs::path scratch = root_ / "scratch";
        fs::create_directories(scratch);
        fs::permissions(scratch, fs::perms::all);
        for (const fs::path& p : {root_ / "xdg", Home(), Home() / "songs"}) {
            if (fs::exists(p)) fs::permissions(p, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        }
        places_.scratch = scratch.string();
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
            const WorkFolder w = MakeWorkFolder(places_);
            if (w.status != c.status || w.problems.empty()) _exit(11);
            if (w.path.empty() || chdir(w.path.c_str()) != 0) _exit(12);
            if (c.songsExist && Read("data/songs/tune") != "PSG1 tune") _exit(13);
            if (std::ofstream("data/songs/new")) _exit(14);
            RemoveWorkFolder(w);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the check in the child ended with " << status;
        EXPECT_FALSE(fs::exists(Home() / "songs" / "new"));
        EXPECT_TRUE(fs::is_empty(scratch)) << "the stand-in is removed";
        for (const fs::path& p : {root_ / "xdg", Home(), Home() / "songs"}) {
            if (fs::exists(p)) fs::permissions(p, fs::perms::owner_all);
        }
    }
}

TEST_F(UserFolderTest, OnlyAFolderWithADataFolderOfItsOwnIsUsedAsItStands) {
    fs::create_directories(root_ / "scratch" / "data" / "songs");
    fs::create_directories(root_ / "build" / "data" / "songs");
    fs::create_directories(root_ / "plain" / "data");
    EXPECT_TRUE(HasOwnDataFolder((root_ / "scratch").string(), (root_ / "build").string()));
    EXPECT_TRUE(HasOwnDataFolder((root_ / "scratch").string(), ""));
    EXPECT_FALSE(HasOwnDataFolder((root_ / "build").string(), (root_ / "build").string()))
        << "the build folder's data folder holds resources only";
    EXPECT_FALSE(HasOwnDataFolder((root_ / "plain").string(), (root_ / "build").string()));
    EXPECT_FALSE(HasOwnDataFolder("/", (root_ / "build").string()));
}

}  // namespace
