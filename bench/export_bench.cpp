// The in-tracker export of a long song: a busy song of 99 positions at speed 16
// (about 17 minutes of sound), exported a slice per update through the tracker's
// own OnUpdate. Counters: the whole export's time, the number of updates it took,
// and the longest single update. Run from the build folder (data/).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/busy_song.h"
#include "framework/input/input.h"
#include "framework/input/input_device.h"
#include "tracker/engine.h"

namespace {

void BM_ExportLongSong(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path songs = "data/songs";
    if (!fs::exists("data/tri_64.wav")) {
        state.SkipWithError("waveforms missing: run from the build folder");
        return;
    }
    InputDevice input;
    SetInputDevice(&input);
    ResetAppModule();
    auto e = std::make_unique<SoundEngine>(App::Detached{});
    CreateHeadless(*e);
    MakeBusySong(*e, 16);
    for (int k = 0; k < 99; ++k) e->Patterns[static_cast<size_t>(k)] = k % 4;
    e->Songlength = 99 * 32;
    e->Filename = "export-bench";
    double longest = 0;
    long updates = 0;
    std::vector<double> times;
    for (auto _ : state) {
        input.KeyEvent(kEventKeyDown, KEY_CONTROL);
        input.KeyEvent(kEventKeyDown, KEY_E);
        input.KeyEvent(kEventKeyUp, KEY_E);
        input.BeginUpdate();
        e->OnUpdate();
        input.EndUpdate();
        input.KeyEvent(kEventKeyUp, KEY_CONTROL);
        while (e->Export) {
            const auto start = std::chrono::steady_clock::now();
            input.BeginUpdate();
            e->OnUpdate();
            input.EndUpdate();
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            longest = std::max(longest, took.count());
            times.push_back(took.count());
            ++updates;
        }
        if (e->StatusInfo != String("Exported export-bench.wav")) state.SkipWithError("export failed");
    }
    state.counters["updates"] = static_cast<double>(updates);
    state.counters["longest_update_ms"] = longest;
    // This machine's own stalls (a bare spinning loop sees some) show in the
    // longest; the percentiles show the slices.
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["median_update_ms"] = times[times.size() / 2];
        state.counters["p99_update_ms"] = times[times.size() * 99 / 100];
    }
    state.counters["wav_MiB"] = static_cast<double>(fs::file_size(songs / "export-bench.wav")) / (1 << 20);
    fs::remove(songs / "export-bench.wav");
    SetInputDevice(nullptr);
}
BENCHMARK(BM_ExportLongSong)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
