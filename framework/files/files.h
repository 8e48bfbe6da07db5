// Paths, whole-file reading and the file layer's entry points.
//
// A path beginning "zorbit:" is virtual; PathToFilePath maps it to a real file
// name relative to the working directory (the data folder is "./data/").
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "framework/files/data_buffer.h"
#include "framework/files/stream.h"
#include "runtime/string.h"

// The name under which a bare resource name is looked up: "songs/x" becomes
// "zorbit://data/songs/x"; scheme or drive paths and "./", "/" paths stay as they are.
String FixDataPath(const String& path);

// Where "zorbit://data/" leads: "./data/" unless a program that works from any
// folder points it at its own resources.
void SetDataFolder(const std::string& folder);

// Virtual path to real file name; "" for an unknown "zorbit:" prefix.
String PathToFilePath(const String& path);

// Opens a (virtual or real) path with a C open mode such as "rb"; null on failure.
std::FILE* OpenFile(const String& path, const String& mode);

// The whole file at a (virtual or real) path as text; "" when it cannot be opened.
String LoadFileString(const String& path);

// LoadFileString(FixDataPath(path)).
String LoadString(const String& path);

// What ReadFileBounded made of a path.
enum class FileRead {
    kRead,        // the bytes are the whole file
    kMissing,     // no such file (or no real name for the path)
    kNotRegular,  // a folder, a device, a pipe: never opened for reading
    kTooLarge,    // more than the limit
    kFailed,      // it could not be opened or read
};

// Opens a (virtual or real) path for binary reading when it names a regular
// file. Anything else (a folder, a device, a pipe) is refused without being
// opened for reading, so it can neither block nor feed the caller forever. why,
// when given, tells what became of the path.
std::FILE* OpenRegularFile(const String& path, FileRead* why = nullptr);

// The whole regular file at a (virtual or real) path, when it holds at most
// limit bytes. Anything else is refused before it is read, so neither a pipe
// that never ends nor a huge file can take the memory or block the caller.
FileRead ReadFileBounded(const String& path, size_t limit, std::string& bytes);

// LoadFileString for a regular file of at most limit bytes; "" for anything
// ReadFileBounded refuses.
String LoadFileString(const String& path, size_t limit);

// Reads an open file to its end and decodes it (byte-order marks, UTF-16 both
// ways, UTF-8 of up to three bytes, else one character per byte).
String LoadStringFromFile(std::FILE* file);

// The decoding of LoadStringFromFile on bytes in memory.
String DecodeText(const unsigned char* bytes, size_t count);

// The whole file as a block allocated with std::malloc and owned by the caller
// (release with std::free); null when it cannot be opened. Its size is stored
// into *length (which may be null).
unsigned char* LoadData(const String& path, int* length);
