// Every song kept under tests/fuzz/inputs/ plays for a few thousand updates with
// only finite rates and levels and whole tracks. Among them: instrument values
// that once sent an infinite rate (an AMT of 65535, arpeggio steps of 65535 with
// AMT 2000) and a bend far below rate 0.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/fuzz/kept_inputs.h"
#include "tests/fuzz/play_property.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(PlayRegressions, EveryKeptSongPlaysWithFiniteRatesAndLevels) {
    const auto inputs = fuzz::KeptInputs("inputs");
    ASSERT_FALSE(inputs.empty());
    TempWorkDir dir;
    // The waveforms and images come from the build folder's data/.
    const std::filesystem::path song = dir.Path() / "song";
    std::filesystem::current_path(QT_BINARY_DIR);
    play_property::Player player;
    ASSERT_NE(player.Engine().Bass, nullptr) << "data/ generated in the build folder";
    for (const auto& [name, bytes] : inputs) EXPECT_EQ(player.Play(bytes, song.string()), "") << name;
}

}  // namespace
