// The song file: the song's tracks, order, instruments and descriptions as one
// UTF-8 text in the songs folder of the data folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/string.h"
#include "tracker/state.h"

// The largest file a song can be: 256 patterns give 1163 + 512 * 256 characters
// and instrument 31's tail 7 more, each at most 3 bytes of UTF-8 after a 3-byte
// mark (UTF-16 takes 2 bytes a character). Larger files are refused unread.
constexpr size_t kMaxSongChars = 1163 + 512 * 256 + 7;
constexpr size_t kMaxSongBytes = 3 + 3 * kMaxSongChars;

// Writes the song under "zorbit://data/songs/" + name, replacing the old file
// atomically. Returns "File Saved...", "Saving Failed!" or "Enter a Name..."; the
// song in memory never changes.
String SaveFile(EngineState& s, const String& name);

// The bytes of the song's file.
std::string SongFileBytes(const EngineState& s);

// The text of a song file's bytes: UTF-8 as the writer makes it, and nothing
// else. "" for any other bytes (a file cut inside a character among them), which
// no load takes for a song.
String SongText(std::string_view bytes);

// True for the text of a whole song file: the magic "PSG1" and at least the
// characters its pattern count declares (the trailing instrument entries of
// newer files are optional, each on its own).
bool IsWholeSong(std::u16string_view text);

// Replaces the song by the file's. Returns "File Loaded..." or "Loading Failed!";
// a failed load (no file, not a song, a song cut short) changes nothing.
String LoadFile(EngineState& s, const String& name);

// The same for the decoded text of a song file.
String LoadSongText(EngineState& s, const String& text);

// The same for the file at a path of the platform (or a "zorbit:" path), as the
// song renderer reads songs from anywhere.
String LoadFileAt(EngineState& s, const String& path);
