// The tracker as a user starts it: what the start found wrong with the songs
// folder stands on the status line from the first frame, until the next status.
#pragma once

#include <utility>

#include "tracker/engine.h"

class UserTracker : public SoundEngine {
public:
    explicit UserTracker(String startStatus) : startStatus_(std::move(startStatus)) {}

    int OnCreate() override {
        const int result = SoundEngine::OnCreate();
        if (!startStatus_.Empty()) StatusInfo = startStatus_;
        return result;
    }

private:
    String startStatus_;
};
