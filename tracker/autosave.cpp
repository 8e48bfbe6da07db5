// Autosave: the timer, the song's baselines and the choice of file on the
// update thread; the writing on a background thread of its own.
#include "tracker/autosave.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "framework/files/atomic_file.h"
#include "tracker/songfile.h"
#include "tracker/songs_folder.h"
#include "tracker/status_text.h"

// What became of an engine's autosaves, written by the writer thread.
struct AutosaveReport {
    std::atomic<bool> failing{false};  // the songs folder did not take the last one
    std::atomic<bool> lost{false};     // nor did the fallback folder
};

namespace {

// One thread for the whole program, writing whole files atomically. A newer copy
// for the same path replaces one still waiting; otherwise jobs run in order, so
// a removal asked after a write follows it.
class Writer {
public:
    struct Job {
        std::string path;                // in the songs folder
        std::string fallback;            // in the fallback folder ("" for none)
        std::optional<std::string> bytes;  // none: remove both
        std::shared_ptr<AutosaveReport> report;
    };

    static Writer& Get() {
        // Never destroyed: the thread may outlive the statics at exit.
        static Writer* writer = new Writer();
        return *writer;
    }

    Writer() {
        // A forked child has no writer thread: it starts its own for what it
        // posts, and the lock is never inherited held.
        pthread_atfork([] { Get().mutex_.lock(); }, [] { Get().mutex_.unlock(); },
                       [] {
                           Writer& w = Get();
                           w.started_ = false;
                           w.busy_ = false;
                           w.mutex_.unlock();
                       });
    }

    void Post(Job job) {
        std::lock_guard<std::mutex> lock(mutex_);
        bool replaced = false;
        for (Job& waiting : jobs_) {
            if (waiting.path == job.path) {
                waiting = std::move(job);
                replaced = true;
                break;
            }
        }
        if (!replaced) jobs_.push_back(std::move(job));
        if (!started_) {
            std::thread([this] { Run(); }).detach();
            started_ = true;
        }
        wake_.notify_one();
    }

    void Finish() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !jobs_.empty(); });
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            lock.unlock();
            if (job.bytes) {
                Write(job);
            } else {
                ::unlink(job.path.c_str());
                if (!job.fallback.empty()) ::unlink(job.fallback.c_str());
            }
            lock.lock();
            busy_ = false;
            if (jobs_.empty()) idle_.notify_all();
        }
    }

    // The songs folder first; when it cannot take the file, the fallback folder.
    void Write(const Job& job) {
        if (ReplaceFile(String(job.path), *job.bytes)) {
            // An older copy that had to go to the fallback folder is superseded.
            if (!job.fallback.empty()) ::unlink(job.fallback.c_str());
            job.report->failing = false;
            job.report->lost = false;
            reported_.clear();
            return;
        }
        job.report->failing = true;
        bool ok = false;
        if (!job.fallback.empty()) {
            std::error_code ignored;
            std::filesystem::create_directories(std::filesystem::path(job.fallback).parent_path(), ignored);
            ok = ReplaceFile(String(job.fallback), *job.bytes);
        }
        job.report->lost = !ok;
        const std::string message =
            ok ? "quadtracker: autosave could not be written to " + job.path + "; it is in " + job.fallback
               : "quadtracker: autosave could not be written to " + job.path +
                     (job.fallback.empty() ? std::string() : " nor to " + job.fallback) +
                     ": the unsaved changes are not on disk";
        // Said once for each new place, not at every 30-second write.
        if (message != reported_) std::fprintf(stderr, "%s\n", message.c_str());
        reported_ = message;
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool started_ = false;
    std::string reported_;  // the writer thread's own
};

std::string InSongsFolder(const String& file) {
    return SongsFolder() + file.ToUtf8();
}

std::string InFallbackFolder(const String& file) {
    const std::string folder = FallbackFolder();
    return folder.empty() ? std::string() : folder + file.ToUtf8();
}

bool Exists(const std::string& path) {
    struct stat info;
    return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

// The name of the song when it has one of its own, else "".
String OwnName(const EngineState& e) {
    if (!e.SongName.Empty()) return e.SongName;
    return IsSongName(e.Filename) ? e.Filename : String();
}

// The autosave file of the song: the one it has written to already, else the
// first name no other run's autosave holds. An unnamed song takes a fresh
// untitled name ("untitled", "untitled-2", ...) that no song file has either.
String Target(EngineState& e) {
    const String song = OwnName(e);
    if (!e.AutosaveTarget.Empty() && song == e.AutosaveFor) return e.AutosaveTarget;
    constexpr int kTries = 100000;
    for (int n = 1; n < kTries; ++n) {
        const String name = !song.Empty() ? song : n == 1 ? String(kUntitled) : String(kUntitled) + "-" + String(n);
        const String file = AutosaveFileName(name, song.Empty() ? 1 : n);
        if (e.OwnAutosaves.count(file) != 0) return file;
        if (Exists(InSongsFolder(file)) || Exists(InFallbackFolder(file))) continue;
        if (song.Empty() && Exists(InSongsFolder(name))) continue;
        return file;
    }
    return String();
}

void Remove(const String& file) {
    Writer::Get().Post({InSongsFolder(file), InFallbackFolder(file), std::nullopt, nullptr});
}

AutosaveReport& Outcome(EngineState& e) {
    if (!e.AutosaveOutcome) e.AutosaveOutcome = std::make_shared<AutosaveReport>();
    return *e.AutosaveOutcome;
}

}  // namespace

void AutosaveStep(EngineState& e) {
    if (e.AutosaveRebase) {
        // Taken after the update's panel step, which pulls loaded values into
        // range: that alone is not a change of the user's.
        static_cast<Song&>(e.AutosaveBaseline) = e;
        if (e.RebaseSaved) {
            static_cast<Song&>(e.SavedSong) = e;
            e.SavedSongKnown = true;
        }
        e.RebaseSaved = true;
        e.AutosaveRebase = false;
        e.AutosaveClock = 0;
    }
    e.Unsaved = !e.SavedSongKnown || !SongsMatch(e, e.SavedSong);
    if (!e.Autosaving) return;
    if (Outcome(e).failing) {
        if (!e.AutosaveFailShown) e.StatusInfo = kAutosaveFailedText;
        e.AutosaveFailShown = true;
    } else {
        e.AutosaveFailShown = false;
    }
    if (++e.AutosaveClock < kAutosaveInterval) return;
    e.AutosaveClock = 0;
    AutosaveIfChanged(e);
}

void AutosaveIfChanged(EngineState& e) {
    if (!e.Autosaving) return;
    // A song the last write could not put anywhere is written again.
    if (!Outcome(e).lost && SongsMatch(e, e.AutosaveBaseline)) return;
    const String file = Target(e);
    if (file.Empty()) {
        std::fprintf(stderr, "quadtracker: no free autosave name for the song\n");
        return;
    }
    MakeSongsFolder();
    Outcome(e);
    Writer::Get().Post({InSongsFolder(file), InFallbackFolder(file), SongFileBytes(e), e.AutosaveOutcome});
    // The song was renamed since its last autosave: that file holds its older state.
    if (!e.AutosaveTarget.Empty() && !(e.AutosaveTarget == file) && e.OwnAutosaves.count(e.AutosaveTarget) != 0) {
        Remove(e.AutosaveTarget);
    }
    e.OwnAutosaves.insert(file);
    e.AutosaveTarget = file;
    e.AutosaveFor = OwnName(e);
    e.AutosaveBaseline = e;
}

String AutosaveName(const EngineState& e) {
    const String own = OwnName(e);
    return own.Empty() ? String(kUntitled) : own;
}

String SongTitle(const EngineState& e) {
    return e.SongName.Empty() ? String(kUntitled) : e.SongName;
}

bool SongChanged(const EngineState& e) {
    return e.Unsaved;
}

void SongSaved(EngineState& e, const String& name) {
    e.SongName = name;
    e.AutosaveRebase = true;
    e.RebaseSaved = true;
    // The save supersedes this song's autosave, and the name's own if this run
    // wrote it; another run's stays until that one is taken back and saved.
    for (const String& file : {e.AutosaveTarget, AutosaveFileName(name)}) {
        if (!file.Empty() && e.OwnAutosaves.count(file) != 0) Remove(file);
    }
    e.AutosaveTarget = String();
    e.AutosaveFor = String();
    // An autosave still on its way must not land after the removal.
    Writer::Get().Finish();
}

void SongLoaded(EngineState& e, const String& fileName) {
    e.History.Clear();
    const String song = SongOfFile(fileName);
    e.SongName = song;
    e.AutosaveRebase = true;
    e.AutosaveTarget = String();
    e.AutosaveFor = String();
    if (song == fileName) {
        e.RebaseSaved = true;
        return;
    }
    // A side file: the song's own name in the field, and the song as its own
    // file holds it (if any) to tell whether it is changed.
    e.Filename = song;
    EngineState saved;
    e.SavedSongKnown = LoadFile(saved, song) == String(kLoadedText);
    if (e.SavedSongKnown) e.SavedSong = saved;
    e.RebaseSaved = false;
    if (IsAutosaveName(fileName)) {
        // Holds this song's earlier state now: later autosaves replace it, and
        // saving the song removes it.
        e.OwnAutosaves.insert(fileName);
        e.AutosaveTarget = fileName;
        e.AutosaveFor = song;
    }
}

void FinishAutosaves() {
    Writer::Get().Finish();
}

bool AutosaveLost(const EngineState& e) {
    return e.AutosaveOutcome && e.AutosaveOutcome->lost;
}
