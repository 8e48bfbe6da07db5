// Reading sound files: WAV here, Ogg Vorbis in ogg_reader.cpp.
#include "framework/audio/audio_data.h"

#include <cstring>
#include <string>

#include "framework/files/files.h"

namespace {

bool ReadBytes(std::FILE* f, void* out, size_t n) {
    return std::fread(out, 1, n, f) == n;
}

bool ReadU16(std::FILE* f, uint32_t& v) {
    unsigned char b[2];
    if (!ReadBytes(f, b, 2)) return false;
    v = b[0] | (b[1] << 8);
    return true;
}

bool ReadU32(std::FILE* f, uint32_t& v) {
    unsigned char b[4];
    if (!ReadBytes(f, b, 4)) return false;
    v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return true;
}

// Bytes between the read position and the end of the file.
uint64_t Remaining(std::FILE* f) {
    const long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return 0;
    const long end = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    return end > here ? static_cast<uint64_t>(end - here) : 0;
}

bool ReadTag(std::FILE* f, const char* tag) {
    char b[4];
    return ReadBytes(f, b, 4) && std::memcmp(b, tag, 4) == 0;
}

// Steps over a chunk body. Odd-sized chunks should be followed by a 0 pad byte,
// but some writers leave it out; a chunk tag never starts with 0, so a 0 after an
// odd body is the pad and anything else the next tag.
bool SkipChunk(std::FILE* f, uint32_t size) {
    if (size > Remaining(f) || std::fseek(f, static_cast<long>(size), SEEK_CUR) != 0) return false;
    if (size % 2 == 0) return true;
    const int next = std::fgetc(f);
    if (next == EOF || next == 0) return true;
    return std::fseek(f, -1, SEEK_CUR) == 0;
}

bool EndsWithNoCase(const std::string& s, const char* end) {
    const size_t n = std::strlen(end);
    if (s.size() < n) return false;
    for (size_t k = 0; k < n; ++k) {
        char c = s[s.size() - n + k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != end[k]) return false;
    }
    return true;
}

}  // namespace

bool ReadWav(std::FILE* f, AudioData& out) {
    uint32_t size = 0, v = 0;
    if (!ReadTag(f, "RIFF") || !ReadU32(f, size) || !ReadTag(f, "WAVE") || !ReadTag(f, "fmt ")) {
        return false;
    }
    uint32_t chunk = 0, format = 0, channels = 0, hertz = 0, bits = 0;
    if (!ReadU32(f, chunk) || !ReadU16(f, format) || format != 1) return false;
    if (!ReadU16(f, channels) || !ReadU32(f, hertz) || !ReadU32(f, v) || !ReadU16(f, v) ||
        !ReadU16(f, bits)) {
        return false;
    }
    // A rate that does not fit the sample's int is no rate any device plays.
    if (hertz > INT32_MAX) return false;
    if (chunk > 16 && !SkipChunk(f, chunk - 16)) return false;
    const int bytes = static_cast<int>(bits / 8);
    for (;;) {
        char tag[4];
        if (!ReadBytes(f, tag, 4) || !ReadU32(f, size)) return false;
        if (std::memcmp(tag, "data", 4) == 0) {
            // The stated size is checked against the file before anything is
            // allocated: a few bytes claiming 4 GB must not take the memory.
            if (size > Remaining(f) || size > kMaxSoundBytes) return false;
            std::vector<uint8_t> body(size);
            if (ReadBytes(f, body.data(), size)) {
                const int frameBytes = static_cast<int>(channels) * bytes;
                out.pcm = std::move(body);
                out.channels = static_cast<int>(channels);
                out.format = bytes;
                out.hertz = static_cast<int>(hertz);
                out.length = frameBytes > 0 ? static_cast<int>(size / static_cast<uint32_t>(frameBytes)) : 0;
                return true;
            }
            // A data chunk cut short: the file has nothing more to offer.
            return false;
        }
        if (!SkipChunk(f, size)) return false;
    }
}

bool LoadAudioData(const String& path, AudioData& out) {
    const std::string name = path.ToUtf8();
    if (EndsWithNoCase(name, ".wav")) {
        std::FILE* f = OpenRegularFile(path);
        if (!f) return false;
        const bool ok = ReadWav(f, out);
        std::fclose(f);
        return ok;
    }
    if (EndsWithNoCase(name, ".ogg")) {
        // Vorbis never takes more bytes than the samples it decodes to.
        std::string bytes;
        if (ReadFileBounded(path, kMaxSoundBytes, bytes) != FileRead::kRead) return false;
        return ReadOgg(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
    }
    return false;
}
