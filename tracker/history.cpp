// Undo and redo of track edits, kept as the cells each edit changed.
#include "tracker/history.h"

#include <utility>

#include "tracker/state.h"

namespace {

constexpr int kTracks = 16;

// Track k: kind k / 4 (note, volume, instrument, octave) of channel k % 4 + 1.
String& TrackAt(EngineState& e, int k) {
    PerChannel<String>* kinds[] = {&e.Track, &e.VolumeTrack, &e.InstTrack, &e.OctaveTrack};
    return (*kinds[k / kChannels])[static_cast<size_t>(k % kChannels + 1)];
}

// Sets the cells of one side of a step, one new string per track touched.
void Apply(EngineState& e, const std::vector<EditHistory::Cell>& cells, bool after) {
    for (int k = 0; k < kTracks; ++k) {
        String& track = TrackAt(e, k);
        std::u16string text;
        for (const EditHistory::Cell& c : cells) {
            if (c.track != k || c.row >= track.Length()) continue;
            if (text.empty()) text = std::u16string(track.View());
            text[c.row] = after ? c.after : c.before;
        }
        if (!text.empty()) track = String(std::move(text));
    }
}

}  // namespace

void EditHistory::Record(std::vector<Cell> cells) {
    if (cells.empty()) return;
    steps_.resize(done_);
    steps_.push_back(std::move(cells));
    if (steps_.size() > kMaxSteps) steps_.pop_front();
    done_ = steps_.size();
}

bool EditHistory::Undo(EngineState& e) {
    if (done_ == 0) return false;
    Apply(e, steps_[--done_], false);
    return true;
}

bool EditHistory::Redo(EngineState& e) {
    if (done_ == steps_.size()) return false;
    Apply(e, steps_[done_++], true);
    return true;
}

void EditHistory::Clear() {
    steps_.clear();
    done_ = 0;
}

TrackEdit::TrackEdit(EngineState& e) : e_(e) {
    for (int k = 0; k < kTracks; ++k) before_[static_cast<size_t>(k)] = TrackAt(e, k);
}

TrackEdit::~TrackEdit() {
    std::vector<EditHistory::Cell> cells;
    for (int k = 0; k < kTracks; ++k) {
        const String& old = before_[static_cast<size_t>(k)];
        const String& now = TrackAt(e_, k);
        // Edits make new strings; a track still sharing its old one is unchanged.
        if (now.SharesWith(old)) continue;
        const std::u16string_view a = old.View(), b = now.View();
        // Edits keep every track's length; a track of another length is not an edit
        // this history can replay, so its cells are left out.
        if (a.size() != b.size()) continue;
        for (size_t row = 0; row < a.size(); ++row) {
            if (a[row] != b[row]) {
                cells.push_back({static_cast<uint8_t>(k), static_cast<uint16_t>(row), a[row], b[row]});
            }
        }
    }
    e_.History.Record(std::move(cells));
}
