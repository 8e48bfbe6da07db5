// Virtual paths, the data-path rule and whole-file reading with its decoding.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/files/files.h"
#include "tests/support/temp_dir.h"

namespace {

// Input of a path function and the text it must give; each output is compared as a String, and the
// input is streamed with any failure.
struct PathCase {
    const char* in;
    const char* out;
};

TEST(FixDataPath, AddsTheDataFolderOnlyToBareNames) {
    const PathCase cases[] = {
        {"songs/tune", "zorbit://data/songs/tune"},
        {"tune", "zorbit://data/tune"},
        {"./x", "./x"},
        {"/x", "/x"},
        {"c:/x", "c:/x"},
        {"zorbit://data/x", "zorbit://data/x"},
        // The first "/" comes before the ":/", so this is no scheme.
        {"a/b:/c", "zorbit://data/a/b:/c"},
        {"a:b", "zorbit://data/a:b"},
        {"", "zorbit://data/"},
    };
    for (const auto& c : cases) EXPECT_EQ(FixDataPath(c.in), String(c.out)) << c.in;
}

TEST(PathToFilePath, MapsTheThreeRootsAndRejectsOtherVirtualPaths) {
    const PathCase cases[] = {
        {"zorbit://data/songs/tune", "./data/songs/tune"},
        {"zorbit://internal/state", "./internal/state"},
        {"zorbit://external/x", "./external/x"},
        {"zorbit://data/", "./data/"},
        {"zorbit://elsewhere/x", ""},
        {"zorbit://datax", ""},
        {"zorbit:", ""},
        {"data/x", "data/x"},
        {"/tmp/x", "/tmp/x"},
    };
    for (const auto& c : cases) EXPECT_EQ(PathToFilePath(c.in), String(c.out)) << c.in;
}

TEST(OpenFile, OpensVirtualAndRealNamesAndFailsOnUnknownRoots) {
    TempWorkDir dir;
    TempWorkDir::Write("data/x", "abc");
    TempWorkDir::Write("x", "real");
    // One virtual and three real relative spellings all open; "data/x" and "x" are used as they
    // stand, so "x" opens the file holding "real", not "data/x".
    for (const char* path : {"zorbit://data/x", "./data/x", "data/x", "x"}) {
        std::FILE* f = OpenFile(path, "rb");
        ASSERT_NE(f, nullptr) << path;
        std::fclose(f);
    }
    // An unknown root fails for writing as well as reading, so "wb" creates no file anywhere.
    EXPECT_EQ(OpenFile("zorbit://elsewhere/x", "rb"), nullptr);
    EXPECT_EQ(OpenFile("zorbit://elsewhere/x", "wb"), nullptr);
    EXPECT_EQ(OpenFile("data/missing", "rb"), nullptr);
    // A NUL inside the name must not silently open the name cut at the NUL.
    EXPECT_EQ(OpenFile(String("x") + String::FromChar(0) + String("y"), "rb"), nullptr);
}

// The name holds code points U+00E9 and U+20AC, and the read below checks that the file system got
// their UTF-8 bytes.
TEST(OpenFile, NamesWithAnyCharacterReachTheFileSystemAsUtf8) {
    TempWorkDir dir;
    const String name = String("data/") + String::FromChar(0xE9) + String::FromChar(0x20AC);
    std::FILE* f = OpenFile(name, "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("hi", f);
    std::fclose(f);
    EXPECT_EQ(TempWorkDir::Read("data/\xC3\xA9\xE2\x82\xAC"), "hi");
    // Slice(5) drops "data/": LoadString puts a bare name under the data folder, so it reaches the
    // same file.
    EXPECT_EQ(LoadString(name.Slice(5)), String("hi"));
}

// The raw bytes of a file and the UTF-16 text LoadString must make of them.
struct DecodeCase {
    const char* what;
    std::string bytes;
    std::u16string text;
};

// A UTF-8 mark is dropped and valid two- and three-byte sequences decode. Any byte that does not
// start a complete sequence becomes one character of its own value: "\xE2\x82" gives U+00E2
// U+0082. A UTF-16 mark picks the byte order, and an odd last byte is dropped.
TEST(LoadString, DecodesByteOrderMarksUtf8AndFallsBackToOneCharacterPerByte) {
    const DecodeCase cases[] = {
        {"empty file", "", u""},
        {"only a UTF-8 mark", "\xEF\xBB\xBF", u""},
        {"two-byte UTF-8", "A\xC3\xA9", u"A\u00E9"},
        {"three-byte UTF-8", "\xE2\x82\xAC", u"\u20AC"},
        {"UTF-8 mark skipped", "\xEF\xBB\xBFhi", u"hi"},
        {"lone Latin-1 byte", "A\xE9" "B", u"A\u00E9B"},
        {"bad byte after a mark", "\xEF\xBB\xBF\xE9", u"\u00E9"},
        {"sequence cut short", "A\xC3", u"A\u00C3"},
        {"three-byte cut short", "\xE2\x82", u"\u00E2\u0082"},
        {"four-byte form refused", "\xF0\x9F\x98\x80", u"\u00F0\u009F\u0098\u0080"},
        {"stray continuation", "\x80", u"\u0080"},
        {"NUL kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"UTF-16 big-endian", std::string("\xFE\xFF\x00\x41\x01\x00", 6), u"A\u0100"},
        {"UTF-16 little-endian", std::string("\xFF\xFE\x41\x00\x00\x01", 6), u"A\u0100"},
        {"UTF-16 odd last byte", std::string("\xFF\xFE\x41\x00\x42", 5), u"A"},
        {"UTF-16 mark only", "\xFE\xFF", u""},
        {"one byte", "\xFE", u"\u00FE"},
    };
    TempWorkDir dir;
    for (const auto& c : cases) {
        // Each case overwrites data/t, which LoadString("t") finds through the data folder.
        TempWorkDir::Write("data/t", c.bytes);
        EXPECT_EQ(LoadString("t").View(), std::u16string_view(c.text)) << c.what;
    }
}

TEST(LoadString, ReadsFilesAcrossAndOnTheBlockBoundary) {
    TempWorkDir dir;
    // Every byte is ASCII, so the length must equal the size, and the trailing 'z' shows that the
    // last block arrived.
    for (size_t size : {4095u, 4096u, 4097u, 8192u, 20000u}) {
        std::string bytes(size, 'a');
        bytes.back() = 'z';
        TempWorkDir::Write("data/big", bytes);
        const String text = LoadString("big");
        ASSERT_EQ(text.Length(), static_cast<int>(size));
        EXPECT_EQ(text[static_cast<int>(size) - 1], 'z');
    }
    // A two-byte character split across the block boundary still decodes.
    std::string split(4095, 'a');
    split += "\xC3\xA9";
    TempWorkDir::Write("data/split", split);
    const String text = LoadString("split");
    ASSERT_EQ(text.Length(), 4096);
    EXPECT_EQ(text[4095], 0xE9);
}

TEST(LoadString, MissingOrUnreadableGivesEmpty) {
    TempWorkDir dir;
    EXPECT_TRUE(LoadString("missing").Empty());
    EXPECT_TRUE(LoadString("songs").Empty());  // a folder
    EXPECT_TRUE(LoadString("zorbit://elsewhere/x").Empty());
    TempWorkDir::Write("plain", "here");
    // Real relative names are used as they are by the raw loader, not by LoadString.
    EXPECT_EQ(LoadFileString("plain"), String("here"));
    EXPECT_TRUE(LoadString("plain").Empty());
    EXPECT_EQ(LoadString("./plain"), String("here"));
}

// Only regular files within the limit are read; a pipe with no writer, a device
// that never ends and a folder are refused without blocking or reading.
TEST(ReadFileBounded, ReadsRegularFilesWithinTheLimitAndRefusesTheRest) {
    TempWorkDir dir;
    TempWorkDir::Write("ten", "0123456789");
    TempWorkDir::Write("empty", "");
    // A FIFO with no writer would block an open for reading, so it must be refused before any
    // read.
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    std::filesystem::create_directory("folder");
    std::filesystem::create_symlink("/dev/zero", "zero");
    std::filesystem::create_symlink("ten", "link");
    const struct {
        const char* path;
        size_t limit;
        FileRead result;
        const char* bytes;
    } cases[] = {
        {"ten", 10, FileRead::kRead, "0123456789"},
        {"ten", 9, FileRead::kTooLarge, ""},
        {"./ten", 1000, FileRead::kRead, "0123456789"},
        {"link", 10, FileRead::kRead, "0123456789"},
        {"empty", 0, FileRead::kRead, ""},
        {"missing", 10, FileRead::kMissing, ""},
        {"ten/x", 10, FileRead::kMissing, ""},
        {"zorbit://elsewhere/x", 10, FileRead::kMissing, ""},
        {"pipe", 10, FileRead::kNotRegular, ""},
        {"folder", 10, FileRead::kNotRegular, ""},
        {"zero", 10, FileRead::kNotRegular, ""},
        {"/dev/zero", size_t(-1), FileRead::kNotRegular, ""},
    };
    for (const auto& c : cases) {
        // A result of "" after this shows that a failed read clears the buffer rather than leaving
        // it as it was.
        std::string bytes = "old";
        EXPECT_EQ(ReadFileBounded(c.path, c.limit, bytes), c.result) << c.path << " " << c.limit;
        EXPECT_EQ(bytes, c.bytes) << c.path;
        EXPECT_EQ(LoadFileString(c.path, c.limit), String(c.bytes)) << c.path;
    }
    std::FILE* f = OpenRegularFile("ten");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // The reason starts as kRead, so the check below sees that the call wrote kNotRegular.
    FileRead why = FileRead::kRead;
    EXPECT_EQ(OpenRegularFile("pipe", &why), nullptr);
    EXPECT_EQ(why, FileRead::kNotRegular);
}

TEST(LoadData, ReturnsTheWholeFileAndItsLength) {
    TempWorkDir dir;
    std::string bytes(10000, '\0');
    // Bytes are k * 7 wrapped to a byte, zeros included, so a misplaced or dropped block changes
    // the comparison.
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>(k * 7);
    TempWorkDir::Write("data/blob", bytes);
    int length = -1;
    unsigned char* data = LoadData("zorbit://data/blob", &length);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(length, 10000);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 10000), bytes);
    // The caller owns the buffer and frees it with std::free.
    std::free(data);

    TempWorkDir::Write("data/empty", "");
    // An empty file still gives a buffer that is not null, with length 0.
    data = LoadData("zorbit://data/empty", &length);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(length, 0);
    std::free(data);

    // Starts at 5, so the check shows that a failed load sets the length to 0; a null length
    // pointer is also accepted.
    length = 5;
    EXPECT_EQ(LoadData("zorbit://data/missing", &length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(LoadData("zorbit://nowhere/blob", nullptr), nullptr);
}

}  // namespace
