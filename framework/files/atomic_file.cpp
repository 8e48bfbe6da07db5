// Whole-file replacement through a temporary file and a rename.
#include "framework/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "framework/files/files.h"

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The folder part of a file name ("." for a bare name).
std::string FolderOf(const std::string& name) {
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
}

// The rename itself is only durable once the folder's entry is on disk.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The file a save must replace: the name itself, or what a link names. Anything
// but a regular file (a folder, a device such as /dev/full) is refused rather
// than renamed over. Empty when refused.
std::string Target(const std::string& name) {
    struct stat info;
    if (::lstat(name.c_str(), &info) != 0) return name;  // a new file
    std::string target = name;
    if (S_ISLNK(info.st_mode)) {
        char* resolved = ::realpath(name.c_str(), nullptr);
        if (!resolved) return std::string();
        target = resolved;
        std::free(resolved);
        if (::stat(target.c_str(), &info) != 0) return std::string();
    }
    return S_ISREG(info.st_mode) ? target : std::string();
}

}  // namespace

bool ReplaceFile(const String& path, std::string_view bytes) {
    const String real = PathToFilePath(path);
    if (real.Empty() || real.View().find(u'\0') != std::u16string_view::npos) return false;
    const std::string target = Target(real.ToUtf8());
    if (target.empty()) return false;
    std::string temp;
    const int fd = CreateFileBeside(target, temp);
    if (fd < 0) return false;

    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(FolderOf(target));
    return true;
}

bool IsTemporaryName(std::string_view name) {
    const std::string_view suffix = kTemporarySuffix;
    constexpr size_t kRandom = 6;
    // "." + at least one character + "." + six characters + the suffix.
    if (name.size() < 3 + kRandom + suffix.size() || name.front() != '.') return false;
    if (name.substr(name.size() - suffix.size()) != suffix) return false;
    const size_t dot = name.size() - suffix.size() - kRandom - 1;
    if (name[dot] != '.') return false;
    for (char c : name.substr(dot + 1, kRandom)) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

int CreateFileBeside(const std::string& target, std::string& temp) {
    const size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty()) return -1;
    // Hidden and unique, so that two writers of one name never share a file; the
    // suffix lets a later start tell a killed writer's leftovers from anything else.
    const std::string suffix = kTemporarySuffix;
    temp = FolderOf(target) + "/." + base + ".XXXXXX" + suffix;
    const int fd = ::mkstemps(temp.data(), static_cast<int>(suffix.size()));
    if (fd < 0) return -1;
    struct stat old;
    ::fchmod(fd, ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    return fd;
}
