// Autosave: the timer and the song's baseline on the update thread, the writing
// on a background thread of its own.
#include "tracker/autosave.h"

#include <pthread.h>

#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "framework/files/atomic_file.h"
#include "framework/files/files.h"
#include "tracker/songfile.h"
#include "tracker/songs_folder.h"

namespace {

// One thread for the whole program, writing whole files atomically. A newer copy
// for the same path replaces one still waiting.
class Writer {
public:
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

    void Post(const String& path, std::string bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_[path] = std::move(bytes);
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
            const auto job = jobs_.begin();
            const String path = job->first;
            const std::string bytes = std::move(job->second);
            jobs_.erase(job);
            busy_ = true;
            lock.unlock();
            ReplaceFile(path, bytes);
            lock.lock();
            busy_ = false;
            if (jobs_.empty()) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::map<String, std::string> jobs_;
    bool busy_ = false;
    bool started_ = false;
};

String AutosavePath(const String& name) {
    return String("zorbit://data/songs/") + name + kAutosaveSuffix;
}

}  // namespace

void AutosaveStep(EngineState& e) {
    if (e.AutosaveRebase) {
        // Taken after the update's panel step, which pulls loaded values into
        // range: that alone is not a change of the user's.
        static_cast<Song&>(e.AutosaveBaseline) = e;
        e.SavedSong = e;
        e.AutosaveRebase = false;
        e.AutosaveClock = 0;
        return;
    }
    if (!e.Autosaving || ++e.AutosaveClock < kAutosaveInterval) return;
    e.AutosaveClock = 0;
    AutosaveIfChanged(e, AutosaveName(e));
}

void AutosaveIfChanged(EngineState& e, const String& name) {
    if (!e.Autosaving || SongsMatch(e, e.AutosaveBaseline)) return;
    MakeSongsFolder();
    Writer::Get().Post(AutosavePath(name), SongFileBytes(e));
    e.AutosaveBaseline = e;
}

String AutosaveName(const EngineState& e) {
    if (!e.SongName.Empty()) return e.SongName;
    if (IsSongName(e.Filename)) return e.Filename;
    return kUntitled;
}

String SongTitle(const EngineState& e) {
    return e.SongName.Empty() ? String(kUntitled) : e.SongName;
}

bool SongChanged(const EngineState& e) {
    // A baseline about to be taken is the song as it stands.
    return !e.AutosaveRebase && !SongsMatch(e, e.SavedSong);
}

void SongSaved(EngineState& e, const String& name) {
    e.SongName = name;
    e.AutosaveRebase = true;
    // An autosave still on its way must not land after the removal.
    Writer::Get().Finish();
    std::remove(PathToFilePath(AutosavePath(name)).ToUtf8().c_str());
}

void SongLoaded(EngineState& e, const String& name) {
    e.History.Clear();
    const String suffix = kAutosaveSuffix;
    const int stem = name.Length() - suffix.Length();
    e.SongName = stem > 0 && name.Slice(stem) == suffix ? name.Slice(0, stem) : name;
    e.AutosaveRebase = true;
}

void FinishAutosaves() {
    Writer::Get().Finish();
}
