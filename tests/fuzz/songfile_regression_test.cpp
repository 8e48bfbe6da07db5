// Every input kept under tests/fuzz/inputs/ (named edge cases and anything the
// fuzzer ever broke on) loads safely and survives a save and load.
#include <gtest/gtest.h>

#include "tests/fuzz/kept_inputs.h"
#include "tests/fuzz/song_property.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(SongFileRegressions, EveryKeptInputKeepsTheProperty) {
    const auto inputs = fuzz::KeptInputs("inputs");
    ASSERT_FALSE(inputs.empty());
    TempWorkDir dir;
    for (const auto& [name, bytes] : inputs) EXPECT_EQ(song_property::Check(bytes), "") << name;
}

}  // namespace
