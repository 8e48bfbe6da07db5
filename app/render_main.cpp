// quadtracker-render: plays a saved song through the engine, without a window,
// and writes what OpenAL Soft's loopback device mixes to a 16-bit stereo WAV.
//
//   quadtracker-render [--loops N] [--split | --channel N] SONG OUT.wav
//
// Playback starts as the F1 key starts it, on the first update after start-up; the
// file holds the lead-in of spd updates before the first row and then N passes
// over the song's positions. --split writes OUT-1.wav to OUT-4.wav, each with one
// channel heard and the others muted from the start; --channel N writes channel N
// alone to OUT.wav. The waveforms are read from the program's own resources (the
// data folder beside it in a build folder, share/quadtracker where it was
// installed), so it works from any folder.
//
// What it cannot write is refused before anything is made: an output that is the
// song itself, one that is not a regular file or a new name, a render longer than
// a WAV file can describe. Each file is written beside its name and takes it only
// when complete.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/resources.h"
#include "framework/files/files.h"
#include "tracker/song_render.h"
#include "tracker/songfile.h"

namespace {

constexpr const char* kUsage =
    "usage: quadtracker-render [--loops N] [--split | --channel N] SONG OUT.wav";
constexpr long kMaxLoops = 1000;

[[noreturn]] void Usage() {
    std::fprintf(stderr, "%s\n", kUsage);
    std::exit(2);
}

// True while a progress line stands on the terminal without its newline.
bool g_progressShown = false;

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
    if (g_progressShown) std::fputc('\n', stderr);
    std::fprintf(stderr, "quadtracker-render: %s: %s\n", what.c_str(), path.c_str());
    std::exit(1);
}

struct Options {
    long loops = 1;
    bool split = false;
    int channel = 0;  // 1-4: that channel alone
    std::string song;
    std::string out;
};

long ParseNumber(const char* text, long min, long max) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || n < min || n > max) Usage();
    return n;
}

Options ParseArgs(int argc, char** argv) {
    Options o;
    std::vector<std::string> positional;
    // "--name value" or "--name=value"; null when the argument is another.
    auto value = [&](int& k, const std::string& name) -> const char* {
        const std::string arg = argv[k];
        if (arg == name) {
            if (k + 1 >= argc) Usage();
            return argv[++k];
        }
        if (arg.rfind(name + "=", 0) == 0) return argv[k] + name.size() + 1;
        return nullptr;
    };
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (const char* v = value(k, "--loops")) {
            o.loops = ParseNumber(v, 1, kMaxLoops);
        } else if (const char* c = value(k, "--channel")) {
            if (o.channel || o.split) Usage();
            o.channel = static_cast<int>(ParseNumber(c, 1, 4));
        } else if (arg == "--split") {
            if (o.channel || o.split) Usage();
            o.split = true;
        } else if (arg == "--") {
            for (++k; k < argc; ++k) positional.push_back(argv[k]);
        } else if (arg.size() > 1 && arg[0] == '-') {
            Usage();
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) Usage();
    o.song = positional[0];
    o.out = positional[1];
    return o;
}

// A song that cannot be opened or holds nothing is refused before anything runs;
// so is anything that is not a regular file or is larger than any song can be.
String ReadSong(const std::string& path) {
    std::string bytes;
    switch (ReadFileBounded(String(path), kMaxSongBytes, bytes)) {
        case FileRead::kRead: break;
        case FileRead::kMissing: Fail("no such song", path);
        case FileRead::kNotRegular: Fail("not a song file", path);
        case FileRead::kTooLarge: Fail("too large for a song", path);
        case FileRead::kFailed: Fail("cannot read song", path);
    }
    if (bytes.empty()) Fail("empty song", path);
    // Cut short, even inside a character, or no song at all.
    const String text = SongText(bytes);
    if (!IsWholeSong(text.View())) Fail("not a song file", path);
    return text;
}

// OUT.wav with "-n" before its extension: out-1.wav.
std::string SplitName(const std::string& out, int channel) {
    const size_t slash = out.rfind('/');
    const size_t dot = out.rfind('.');
    const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string n = "-" + std::to_string(channel);
    return extension ? out.substr(0, dot) + n + out.substr(dot) : out + n;
}

// A progress line on a terminal, for renders of more than a minute of sound in
// all: decided by the work, not by the clock, so that a short render on a busy
// machine stays as quiet as anywhere else.
class Progress {
public:
    static constexpr long kLongRender = 60 * 50;  // updates

    explicit Progress(long updates) : shown_(isatty(STDERR_FILENO) == 1 && updates > kLongRender) {}
    // Ends the line, if one was shown.
    void Finish() {
        if (g_progressShown) std::fputc('\n', stderr);
        g_progressShown = false;
    }
    void Update(const std::string& what, long done, long total) {
        if (!shown_ || total <= 0) return;
        const int percent = static_cast<int>(done * 100 / total);
        if (percent == last_ && what == what_) return;
        last_ = percent;
        what_ = what;
        g_progressShown = true;
        constexpr int kWidth = 40;
        const int filled = percent * kWidth / 100;
        std::fprintf(stderr, "\r%s [%s%s] %3d%%", what.c_str(), std::string(filled, '#').c_str(),
                     std::string(kWidth - filled, '.').c_str(), percent);
        std::fflush(stderr);
    }

private:
    bool shown_;
    int last_ = -1;
    std::string what_;
};

// The file a render to out writes, checked before anything is made: a new
// name, or a regular file (what a link names) other than the song, by any name
// or link. A pipe would block without a reader, a device or a folder cannot
// hold the file. With written false (--split's base name) only the kind counts.
std::string CheckOutput(const std::string& out, const struct stat& song, bool written) {
    struct stat info;
    if (lstat(out.c_str(), &info) != 0) {
        if (errno == ENOENT) return out;  // a new name; a missing folder fails on opening
        Fail(std::string("cannot write: ") + std::strerror(errno), out);
    }
    std::string target = out;
    if (S_ISLNK(info.st_mode)) {
        char* resolved = realpath(out.c_str(), nullptr);
        if (!resolved || stat(resolved, &info) != 0) {
            std::free(resolved);
            Fail("not a regular file or a new name (a link to nothing)", out);
        }
        target = resolved;
        std::free(resolved);
    }
    if (!S_ISREG(info.st_mode)) Fail("not a regular file or a new name", out);
    if (written && info.st_dev == song.st_dev && info.st_ino == song.st_ino) {
        Fail("the output is the song itself", out);
    }
    return target;
}

// A WAV file's sizes are 32-bit: a longer render is refused before it starts,
// with what would fit.
void CheckLength(const SongRender& render, long loops, const std::string& out) {
    const uint64_t frames = static_cast<uint64_t>(render.Total()) * HeadlessHost::kFramesPerUpdate;
    if (4 * frames <= WavWriter::kMaxDataBytes) return;
    const long seconds = render.Total() / 50;
    const uint64_t updates = WavWriter::kMaxDataBytes / 4 / HeadlessHost::kFramesPerUpdate;
    long fit = 0;
    while (fit < loops && static_cast<uint64_t>(render.TotalFor(fit + 1)) <= updates) ++fit;
    const std::string hint = fit > 0 ? "render at most " + std::to_string(fit) + " loops (--loops " +
                                           std::to_string(fit) + ")"
                                     : "the song is too long for one file";
    if (g_progressShown) std::fputc('\n', stderr);
    std::fprintf(stderr,
                 "quadtracker-render: too long for a WAV file: %s: %ld:%02ld:%02ld of sound would take %llu "
                 "bytes, more than the 4 GiB a WAV file can hold; %s\n",
                 out.c_str(), seconds / 3600, seconds / 60 % 60, seconds % 60,
                 static_cast<unsigned long long>(WavWriter::FileBytes(frames)), hint.c_str());
    std::exit(1);
}

// The file being written, removed if the render is stopped by a signal, so that
// an interrupted render leaves nothing behind.
char g_writing[4096] = "";

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void StopWriting(int sig) {
    if (g_writing[0] != '\0') unlink(g_writing);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Stop signals are held except while a render runs with its file's name kept:
// a file is never made without its name being known to the handler. Held from
// the start, they reach only this thread, not those the audio library makes.
void HoldStops(bool hold) {
    sigset_t stops;
    sigemptyset(&stops);
    for (int sig : kStopSignals) sigaddset(&stops, sig);
    sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &stops, nullptr);
}

void SetWriting(const std::string& name) {
    // A name too long to keep whole is not kept at all: half of it is some other file.
    std::snprintf(g_writing, sizeof g_writing, "%s", name.size() < sizeof g_writing ? name.c_str() : "");
}

// A song with every channel but `only` muted (0: none), its first update run.
std::unique_ptr<SongRender> Prepared(const Options& o, const String& text, int only) {
    auto render = std::make_unique<SongRender>();
    if (!render->Load(text)) Fail("not a song file", o.song);
    for (int n = 1; n <= 4; ++n) {
        if (only != 0 && n != only) render->Mute(n);
    }
    render->Prepare(o.loops);
    return render;
}

// The render to out, written beside target and renamed over it when complete: a
// failed render leaves the old file as it was and no new one.
void Render(SongRender& render, const std::string& out, const std::string& target, Progress& progress) {
    if (!render.Open(target, true)) Fail("cannot write", out);
    SetWriting(render.Writing());
    HoldStops(false);
    constexpr long kSlice = 250;
    while (!render.Finished()) {
        if (!render.Run(kSlice)) break;
        progress.Update(out, render.Done(), render.Total());
    }
    HoldStops(true);
    const bool ok = render.Close();
    SetWriting("");
    if (!ok) Fail("cannot write", out);
}

// Points the data folder at the program's resources; without them every render
// would be silent.
void FindWaveforms() {
    const std::string program = ProgramFolder();
    const std::string resources = FindResources(program);
    if (resources.empty()) {
        std::string looked;
        for (const std::string& c : ResourceCandidates(program)) looked += (looked.empty() ? "" : ", ") + c;
        Fail("cannot find the waveforms in", looked.empty() ? "no folder" : looked);
    }
    SetDataFolder(resources);
}

}  // namespace

int main(int argc, char** argv) {
    HoldStops(true);
    for (int sig : kStopSignals) {
        // A signal the caller ignores (a job started in the background) stays ignored.
        struct sigaction was {};
        if (sigaction(sig, nullptr, &was) == 0 && was.sa_handler != SIG_IGN) std::signal(sig, StopWriting);
    }
    const Options options = ParseArgs(argc, argv);
    FindWaveforms();
    const String text = ReadSong(options.song);
    struct stat song;
    if (stat(options.song.c_str(), &song) != 0) Fail("cannot read song", options.song);

    // Every output is checked before the first is written.
    struct Output {
        int only;
        std::string name, target;
    };
    std::vector<Output> outputs;
    if (options.split) {
        CheckOutput(options.out, song, false);
        for (int n = 1; n <= 4; ++n) outputs.push_back({n, SplitName(options.out, n), ""});
    } else {
        outputs.push_back({options.channel, options.out, ""});
    }
    for (Output& o : outputs) o.target = CheckOutput(o.name, song, true);

    std::unique_ptr<SongRender> render = Prepared(options, text, outputs[0].only);
    CheckLength(*render, options.loops, options.out);

    Progress progress(render->Total() * static_cast<long>(outputs.size()));
    for (size_t k = 0; k < outputs.size(); ++k) {
        if (k > 0) render = Prepared(options, text, outputs[k].only);
        Render(*render, outputs[k].name, outputs[k].target, progress);
    }
    progress.Finish();
    std::exit(0);
}
