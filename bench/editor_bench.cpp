// Edit speed (a note entry's four track writes with its history step; undo and
// redo) and the memory the edit history holds after many edits.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/app.h"
#include "framework/input/input.h"
#include "tracker/editor.h"
#include "framework/input/keycodes.h"
#include "tracker/engine.h"

namespace {

std::unique_ptr<SoundEngine> NewEditingEngine() {
    ResetAppModule();
    auto e = std::make_unique<SoundEngine>();
    e->OnCreate();
    e->STATUS = 0;
    return e;
}

// One update's editor block with a note typed; the cursor walks down the pattern
// and through the patterns so that every entry writes a fresh row.
void EnterNote(SoundEngine& e, InputDevice& input, int n) {
    e.Patterns[0] = (n / 32) % 256;
    e.ppos = e.Patterns[0] * 32;
    input.KeyEvent(kEventChar, "qwertzuiop"[n % 10]);
    input.BeginUpdate();
    EditorCommands(e);
    input.EndUpdate();
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return 0;
}

// A paste of a whole pattern into another channel and pattern: 128 cells.
void PastePattern(SoundEngine& e, InputDevice& input, int n) {
    e.EDIT_CHANNEL = 1 + 2 * (n % 4);
    e.Patterns[0] = (n / 4) % 256;
    input.KeyEvent(kEventKeyDown, KEY_F9);
    input.KeyEvent(kEventKeyUp, KEY_F9);
    input.BeginUpdate();
    EditorCommands(e);
    input.EndUpdate();
    e.EDIT_CHANNEL = 1 + 2 * ((n + 1) % 4);
    e.Patterns[0] = (n / 4 + 7) % 256;
    input.KeyEvent(kEventKeyDown, KEY_F10);
    input.KeyEvent(kEventKeyUp, KEY_F10);
    input.BeginUpdate();
    EditorCommands(e);
    input.EndUpdate();
    e.EDIT_CHANNEL = 1;
}

// Registered first, so that no earlier benchmark has grown the process. 1000
// edits: note entries, with a whole-pattern paste every tenth.
void BM_MemoryAfter1000Edits(benchmark::State& state) {
    InputDevice input;
    SetInputDevice(&input);
    for (auto _ : state) {
        auto e = NewEditingEngine();
        for (int n = 0; n < 1000; ++n) {
            if (n % 10 == 9) {
                PastePattern(*e, input, n);
            } else {
                EnterNote(*e, input, n);
            }
        }
        state.counters["steps"] = static_cast<double>(e->History.UndoSteps());
        state.counters["rss_MiB"] = static_cast<double>(ResidentKiB()) / 1024.0;
    }
    SetInputDevice(nullptr);
}
BENCHMARK(BM_MemoryAfter1000Edits)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_NoteEntry(benchmark::State& state) {
    InputDevice input;
    SetInputDevice(&input);
    auto e = NewEditingEngine();
    int n = 0;
    for (auto _ : state) EnterNote(*e, input, n++);
    state.SetItemsProcessed(n);
    SetInputDevice(nullptr);
}
BENCHMARK(BM_NoteEntry)->Unit(benchmark::kMicrosecond);

void BM_PasteWithItsStep(benchmark::State& state) {
    InputDevice input;
    SetInputDevice(&input);
    auto e = NewEditingEngine();
    int n = 0;
    for (auto _ : state) PastePattern(*e, input, n++);
    SetInputDevice(nullptr);
}
BENCHMARK(BM_PasteWithItsStep)->Unit(benchmark::kMicrosecond);

// One undo and one redo of a note entry, in a history of many steps.
void BM_UndoAndRedo(benchmark::State& state) {
    InputDevice input;
    SetInputDevice(&input);
    auto e = NewEditingEngine();
    for (int n = 0; n < 1000; ++n) EnterNote(*e, input, n);
    for (auto _ : state) {
        e->History.Undo(*e);
        e->History.Redo(*e);
    }
    SetInputDevice(nullptr);
}
BENCHMARK(BM_UndoAndRedo)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
