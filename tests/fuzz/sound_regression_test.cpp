// Every sound file kept under tests/fuzz/sounds/ loads safely as a WAV file and
// as an Ogg Vorbis file: no sound, or one that fits its format.
#include <gtest/gtest.h>

#include "framework/audio/audio_data.h"
#include "tests/fuzz/kept_inputs.h"
#include "tests/fuzz/sound_property.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(SoundFileRegressions, EveryKeptInputKeepsTheProperty) {
    const auto inputs = fuzz::KeptInputs("sounds");
    ASSERT_FALSE(inputs.empty());
    TempWorkDir dir;
    for (const auto& [name, bytes] : inputs) EXPECT_EQ(sound_property::Check(bytes), "") << name;
}

// Streams on which stb_vorbis itself fails: a comment count whose table size
// wraps to 0 (a null pointer read when it cleans up), a comment length of
// 0xFFFFFFFF (a free of an uninitialised pointer) and a vendor string of 1.5 GB
// (the memory taken and seconds spent, then a shift of a negative value). The
// decoding child contains each of them: the sound is empty.
TEST(SoundFileRegressions, DecoderFaultsGiveAnEmptySound) {
    TempWorkDir dir;
    for (const auto& [name, bytes] : fuzz::KeptInputs("sounds")) {
        if (name.rfind("stb-", 0) != 0) continue;
        TempWorkDir::Write("x.ogg", bytes);
        AudioData data;
        EXPECT_FALSE(LoadAudioData("x.ogg", data)) << name;
        EXPECT_TRUE(data.pcm.empty()) << name;
    }
}

}  // namespace
