// The property of whole-file text decoding, whatever the bytes: the text is the
// UTF-16 of a marked file, one character per byte, or UTF-8 that decodes to the
// same text again once written back; reading the bytes from a file gives the
// same text, and the bounded read refuses them when they exceed its limit.
// Shared by the fuzz target and the regression test.
#pragma once

#include <fstream>
#include <string>

#include "framework/files/data_buffer.h"
#include "framework/files/files.h"

namespace text_property {

// "" when the bytes keep the property, else what broke. Writes the file "fuzz"
// in the working directory.
inline std::string Check(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    const String text = DecodeText(p, n);
    const std::u16string_view t = text.View();
    if (t.size() > n) return "more characters than bytes";

    if (n >= 2 && ((p[0] == 0xFE && p[1] == 0xFF) || (p[0] == 0xFF && p[1] == 0xFE))) {
        const bool big = p[0] == 0xFE;
        if (t.size() != (n - 2) / 2) return "UTF-16 of the wrong length";
        for (size_t k = 0; k < t.size(); ++k) {
            const unsigned a = p[2 + 2 * k], b = p[3 + 2 * k];
            if (t[k] != (big ? (a << 8 | b) : (b << 8 | a))) return "UTF-16 character changed";
        }
    } else {
        const size_t skip = n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF ? 3 : 0;
        bool perByte = t.size() == n - skip;
        for (size_t k = 0; perByte && k < t.size(); ++k) perByte = t[k] == p[skip + k];
        if (!perByte) {
            // UTF-8: writing the text back and decoding it again changes nothing.
            // It is written after a mark of its own, as a text that begins with
            // U+FEFF would otherwise lose it to the reader.
            DataBuffer buffer(3 * static_cast<int>(t.size()) + 3);
            buffer.PokeString(0, String(u"\uFEFF"), "utf8");
            const int written = 3 + buffer.PokeString(3, text, "utf8");
            const String again = DecodeText(buffer.ReadPointer(), static_cast<size_t>(written));
            if (again != text) return "UTF-8 text not stable when written back";
            if (t.size() >= n - skip) return "UTF-8 text as long as its bytes but not one per byte";
        }
    }

    {
        std::ofstream out("fuzz", std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(n));
    }
    if (LoadFileString("fuzz") != text) return "the file read differently";
    if (LoadFileString("fuzz", n) != text) return "the bounded read differs";
    if (n > 0 && !LoadFileString("fuzz", n - 1).Empty()) return "the bounded read took a file past its limit";
    return "";
}

}  // namespace text_property
