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
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    return DecodeText(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// OUT.wav with "-n" before its extension: out-1.wav.
std::string SplitName(const std::string& out, int channel) {
    const size_t slash = out.rfind('/');
    const size_t dot = out.rfind('.');
    const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string n = "-" + std::to_string(channel);
    return extension ? out.substr(0, dot) + n + out.substr(dot) : out + n;
}

// A progress line on a terminal, for renders that take more than half a second.
class Progress {
public:
    Progress() : terminal_(isatty(STDERR_FILENO) == 1), start_(std::chrono::steady_clock::now()) {}
    // Ends the line, if one was shown.
    void Finish() {
        if (g_progressShown) std::fputc('\n', stderr);
        g_progressShown = false;
    }
    void Update(const std::string& what, long done, long total) {
        if (!terminal_ || total <= 0) return;
        if (last_ < 0 && std::chrono::steady_clock::now() - start_ < std::chrono::milliseconds(500)) return;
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
    bool terminal_;
    std::chrono::steady_clock::time_point start_;
    int last_ = -1;
    std::string what_;
};

// One render of the song to out, with every channel but `only` muted (0: none).
void Render(const Options& o, const String& text, int only, const std::string& out, Progress& progress) {
    SongRender render;
    if (!render.Load(text)) Fail("cannot read song", o.song);
    for (int n = 1; n <= 4; ++n) {
        if (only != 0 && n != only) render.Mute(n);
    }
    if (!render.Start(out, o.loops, false)) Fail("cannot write", out);
    constexpr long kSlice = 250;
    while (!render.Finished()) {
        if (!render.Run(kSlice)) break;
        progress.Update(out, render.Done(), render.Total());
    }
    if (!render.Close()) Fail("cannot write", out);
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
    const Options options = ParseArgs(argc, argv);
    FindWaveforms();
    const String text = ReadSong(options.song);
    Progress progress;
    if (options.split) {
        for (int n = 1; n <= 4; ++n) Render(options, text, n, SplitName(options.out, n), progress);
    } else {
        Render(options, text, options.channel, options.out, progress);
    }
    progress.Finish();
    std::exit(0);
}
