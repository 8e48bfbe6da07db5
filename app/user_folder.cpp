// The tracker's working folder in the user's data folder.
#include "app/user_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "app/resources.h"

namespace fs = std::filesystem;

namespace {

// The list of songs already copied from build folders, one source path a line.
constexpr const char* kCopiedList = "songs-copied";

std::string Text(const std::error_code& ec) {
    return ec.message();
}

// Tries a file in the folder: permissions alone do not tell (root, a read-only
// mount).
bool Writable(const fs::path& folder, std::string& why) {
    std::string name = (folder / ".write-test-XXXXXX").string();
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    close(fd);
    unlink(name.c_str());
    return true;
}

// Makes link point at target. An older link is replaced in one step (a new link
// renamed over it). Anything else in its place is the user's: left alone, except
// that the songs link may replace an empty folder; false when it cannot.
bool PointLink(const fs::path& link, const fs::path& target, bool songs, std::string& why) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(link, ec);
    if (fs::exists(st)) {
        if (fs::is_symlink(st)) {
            if (fs::read_symlink(link, ec) == target && !ec) return true;
        } else if (!songs) {
            return true;
        } else if (fs::is_directory(st) && fs::is_empty(link, ec) && !ec) {
            fs::remove(link, ec);
        } else {
            why = link.string() + " is in the way of the link to the songs folder";
            return false;
        }
    }
    const fs::path fresh = link.parent_path() / ("." + link.filename().string() + ".new-" + std::to_string(getpid()));
    fs::remove(fresh, ec);
    fs::create_symlink(target, fresh, ec);
    if (!ec) fs::rename(fresh, link, ec);
    if (ec) {
        why = "cannot link " + link.string() + ": " + Text(ec);
        std::error_code ignored;
        fs::remove(fresh, ignored);
        return false;
    }
    return true;
}

// data/ of a working folder: a link to each resource, and songs leading to the
// songs folder. Links to resources that are no longer there go.
bool LinkData(const fs::path& data, const std::string& resources, const fs::path& songs, std::string& why) {
    std::error_code ec;
    fs::create_directories(data, ec);
    if (ec) {
        why = "cannot make " + data.string() + ": " + Text(ec);
        return false;
    }
    std::set<std::string> names;
    if (!resources.empty()) {
        for (const fs::directory_entry& entry : fs::directory_iterator(resources, ec)) {
            const std::string name = entry.path().filename().string();
            std::error_code kind;
            if (name == "songs" || !entry.is_regular_file(kind)) continue;
            names.insert(name);
            if (!PointLink(data / name, entry.path(), false, why)) return false;
        }
        if (ec) {
            why = "cannot read " + resources + ": " + Text(ec);
            return false;
        }
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(data, ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code kind;
        if (name != "songs" && entry.is_symlink(kind) && !names.count(name)) fs::remove(entry.path(), kind);
    }
    return PointLink(data / "songs", songs, true, why);
}

// One song copied in under a temporary name and then linked to its own name,
// which fails rather than overwrite a song that appeared meanwhile.
bool CopyIn(const fs::path& from, const fs::path& to, std::string& why) {
    const fs::path part = to.parent_path() / ("." + to.filename().string() + ".copy-" + std::to_string(getpid()));
    std::error_code ec;
    fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
        const fs::file_time_type when = fs::last_write_time(from, ec);
        if (!ec) fs::last_write_time(part, when, ec);
        ec.clear();  // an older date is a nicety
    }
    bool ok = !ec;
    if (ok && link(part.c_str(), to.c_str()) != 0 && errno != EEXIST) {
        ec = std::error_code(errno, std::generic_category());
        ok = false;
    }
    std::error_code ignored;
    fs::remove(part, ignored);
    if (!ok) why = Text(ec);
    return ok;
}

void CopyOldSongs(const fs::path& from, const fs::path& songs, const fs::path& list,
                  std::vector<std::string>& problems) {
    std::set<std::string> copied;
    {
        std::ifstream in(list);
        for (std::string line; std::getline(in, line);) copied.insert(line);
    }
    std::error_code ec;
    const fs::path source = fs::canonical(from, ec);
    if (ec) return;
    std::ofstream out;
    for (const fs::directory_entry& entry : fs::directory_iterator(source, ec)) {
        std::error_code kind;
        if (!fs::is_regular_file(entry.symlink_status(kind))) continue;
        const std::string path = entry.path().string();
        if (copied.count(path)) continue;
        const fs::path to = songs / entry.path().filename();
        std::string why;
        if (!fs::exists(fs::symlink_status(to, kind)) && !CopyIn(entry.path(), to, why)) {
            problems.push_back("quadtracker: cannot copy " + path + " into " + songs.string() + ": " + why);
            continue;
        }
        // Copied, or a song of that name was already there: either way done.
        if (path.find('\n') != std::string::npos) continue;
        if (!out.is_open()) out.open(list, std::ios::app);
        out << path << '\n';
    }
    if (out.is_open() && !out.flush()) {
        problems.push_back("quadtracker: cannot write " + list.string() +
                           ": songs deleted from the songs folder may be copied in again");
    }
}

// A stand-in working folder under scratch whose data/songs leads to songs (or is
// a plain file when there is no songs folder, so that nothing can be saved here).
void MakeStandIn(const WorkFolderPlaces& places, WorkFolder& w) {
    std::string base = places.scratch;
    if (base.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        base = tmp && tmp[0] == '/' ? tmp : "/tmp";
    }
    std::string pattern = (fs::path(base) / "quadtracker-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        w.problems.push_back("quadtracker: cannot make a working folder in " + base + ": " + std::strerror(errno));
        return;
    }
    w.path = pattern;
    w.temporary = true;
    const fs::path data = fs::path(pattern) / "data";
    std::string why;
    bool ok = false;
    if (!w.songs.empty()) {
        ok = LinkData(data, places.resources, w.songs, why);
    } else if (LinkData(data, places.resources, "songs", why)) {
        std::error_code ec;
        fs::remove(data / "songs", ec);
        ok = !!std::ofstream(data / "songs");
        if (!ok) why = "cannot write into " + data.string();
    }
    if (!ok) w.problems.push_back("quadtracker: " + why);
}

}  // namespace

std::string UserDataHome() {
    // Relative values are to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (!(home && home[0] == '/')) {
        const passwd* pw = getpwuid(getuid());
        home = pw && pw->pw_dir && pw->pw_dir[0] == '/' ? pw->pw_dir : nullptr;
    }
    return home ? std::string(home) + "/.local/share" : std::string();
}

WorkFolder MakeWorkFolder(const WorkFolderPlaces& places) {
    WorkFolder w;
    if (places.dataHome.empty()) {
        w.problems.push_back("quadtracker: no home folder (HOME is not set), so no songs folder: songs cannot be saved");
        w.status = kNoSongsFolder;
        MakeStandIn(places, w);
        return w;
    }
    const fs::path home = fs::path(places.dataHome) / "quadtracker";
    const fs::path songs = home / "songs";
    w.songs = songs.string();
    std::error_code ec;
    fs::create_directories(songs, ec);
    std::string why;
    if (ec || !fs::is_directory(songs)) {
        w.problems.push_back("quadtracker: cannot make the songs folder " + w.songs + ": " +
                             (ec ? Text(ec) : "something else is in its place") + "; songs cannot be saved");
        w.status = kNoSongsFolder;
    } else if (!Writable(songs, why)) {
        w.problems.push_back("quadtracker: cannot write into the songs folder " + w.songs + ": " + why +
                             "; songs can be loaded but not saved");
        w.status = kSongsReadOnly;
    } else if (!places.oldSongs.empty()) {
        CopyOldSongs(places.oldSongs, songs, home / kCopiedList, w.problems);
    }
    // data/songs is relative, so the folder may be moved or reached another way.
    if (LinkData(home / "data", places.resources, "../songs", why)) {
        w.path = home.string();
        return w;
    }
    if (w.status.empty()) w.problems.push_back("quadtracker: " + why + "; working in a temporary folder");
    MakeStandIn(places, w);
    return w;
}

void RemoveWorkFolder(const WorkFolder& folder) {
    if (!folder.temporary || folder.path.empty()) return;
    // Only links and the placeholder are in it: nothing is followed.
    std::error_code ec;
    fs::remove_all(folder.path, ec);
}

bool HasOwnDataFolder(const std::string& folder, const std::string& programFolder) {
    std::error_code ec;
    const fs::path data = fs::path(folder) / "data";
    if (!fs::is_directory(data / "songs", ec)) return false;
    if (programFolder.empty()) return true;
    const fs::path own = fs::path(programFolder) / "data";
    return !(fs::exists(own, ec) && fs::equivalent(data, own, ec));
}

namespace {
WorkFolder g_standIn;
}  // namespace

std::string EnterWorkFolder() {
    const std::string program = ProgramFolder();
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    if (!ec && HasOwnDataFolder(here.string(), program)) return std::string();

    WorkFolderPlaces places;
    places.dataHome = UserDataHome();
    places.resources = FindResources(program);
    if (!program.empty() && fs::is_directory(fs::path(program) / "data" / "songs", ec)) {
        places.oldSongs = (fs::path(program) / "data" / "songs").string();
    }
    WorkFolder w = MakeWorkFolder(places);
    if (places.resources.empty()) {
        std::string looked;
        for (const std::string& c : ResourceCandidates(program)) looked += (looked.empty() ? "" : ", ") + c;
        w.problems.insert(w.problems.begin(), "quadtracker: cannot find the program's images and sounds (looked in " +
                                                  (looked.empty() ? std::string("no folder") : looked) + ")");
    }
    if (!w.path.empty() && chdir(w.path.c_str()) != 0) {
        w.problems.push_back("quadtracker: cannot work in " + w.path + ": " + std::strerror(errno));
    }
    for (const std::string& line : w.problems) std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    if (w.temporary) {
        g_standIn = w;
        std::atexit([] { RemoveWorkFolder(g_standIn); });
    }
    return w.status;
}
