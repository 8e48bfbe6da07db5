// A test on OpenAL Soft's loopback device: the device made current for the test
// and released after it, and sounds loaded from the build's data folder.
#pragma once

#include <gtest/gtest.h>

#include "framework/audio/audio.h"
#include "framework/audio/audio_device.h"

class LoopbackTest : public ::testing::Test {
protected:
    static constexpr int kHz = 48000;

    void SetUp() override {
        device_ = NewLoopbackAudio(kHz);
        ASSERT_NE(device_, nullptr);
        SetAudioDevice(device_);
    }
    void TearDown() override {
        SetAudioDevice(nullptr);
        delete device_;
    }
    static Sound* Load(const char* name) {
        Sound* s = LoadSound(String(QT_BINARY_DIR "/data/") + name);
        EXPECT_NE(s, nullptr) << name;
        return s;
    }

    gxtkAudio* device_ = nullptr;
};
