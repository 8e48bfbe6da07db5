// The property every sound file must keep, whatever its bytes: read as a WAV
// file and as an Ogg Vorbis file, it gives no sound, or a sound whose samples
// fit its format and the size a sound may take. The decoder's own faults stay
// in its child process. Shared by the fuzz target and the regression test.
#pragma once

#include <fstream>
#include <string>

#include "framework/audio/audio_data.h"

namespace sound_property {

// "" when the bytes keep the property, else what broke. Writes the files
// "fuzz.wav" and "fuzz.ogg" in the working directory.
inline std::string Check(const std::string& bytes) {
    for (const char* name : {"fuzz.wav", "fuzz.ogg"}) {
        {
            std::ofstream out(name, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        AudioData data;
        if (!LoadAudioData(name, data)) continue;
        const std::string what = std::string(name) + ": ";
        if (data.length < 0 || data.channels < 0 || data.hertz < 0) return what + "a negative size";
        if (data.pcm.size() > kMaxSoundBytes) return what + "more samples than a sound may take";
        const size_t frame = static_cast<size_t>(data.channels) * static_cast<size_t>(data.format);
        if (frame > 0 && static_cast<size_t>(data.length) * frame > data.pcm.size()) {
            return what + "fewer bytes than its frames need";
        }
        if (std::string(name) == "fuzz.ogg" && (data.format != 2 || static_cast<size_t>(data.length) * frame != data.pcm.size())) {
            return what + "decoded samples that do not match the stream";
        }
    }
    return "";
}

}  // namespace sound_property
