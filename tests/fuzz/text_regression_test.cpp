// Every input kept under tests/fuzz/texts/ and every song under tests/fuzz/inputs/
// keeps the property of whole-file text decoding.
#include <gtest/gtest.h>

#include "tests/fuzz/kept_inputs.h"
#include "tests/fuzz/text_property.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(TextRegressions, EveryKeptInputKeepsTheProperty) {
    TempWorkDir dir;
    int checked = 0;
    for (const char* folder : {"texts", "inputs"}) {
        for (const auto& [name, bytes] : fuzz::KeptInputs(folder)) {
            EXPECT_EQ(text_property::Check(bytes), "") << folder << "/" << name;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
