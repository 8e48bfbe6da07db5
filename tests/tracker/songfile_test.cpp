// The song file: its exact layout, round trips, old files, and failures that
// must leave the song alone.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>

#include "framework/files/files.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/song_check.h"
#include "tests/support/temp_dir.h"
#include "tracker/songfile.h"

namespace {

using song_check::SameSong;
using song_check::WellShaped;

class SongFile : public testing::Test {
protected:
    TempWorkDir dir_;
    std::unique_ptr<SoundEngine> engine_ = MakeFreshEngine();
    EngineState& s_ = *engine_;
    const EngineState blank_ = s_;  // the song right after start-up

    static std::string FileBytes(const std::string& name) { return TempWorkDir::Read("data/songs/" + name); }
    static void WriteSong(const std::string& name, const std::string& bytes) {
        TempWorkDir::Write("data/songs/" + name, bytes);
    }
    static void WriteSongText(const std::string& name, const std::u16string& text) {
        WriteSong(name, EncodeUtf8(text));
    }

    // A song with every stored field set, with values that take one, two and
    // three bytes in the file.
    void FillSong() {
        std::mt19937 rng(7);
        const char16_t notes[] = u"ysxdcvgbhnjmq2w3er5t6z7ui9o0p.<+#";
        for (int n = 1; n <= kChannels; ++n) {
            std::u16string t(kTrackLength, u'.'), v(kTrackLength, u'0'), in(kTrackLength, u'0'),
                o(kTrackLength, u'0');
            for (int r = 0; r < 32 * 201; ++r) {
                t[r] = notes[rng() % 33];
                v[r] = u"0123456789ABCDEF"[rng() % 16];
                in[r] = u"0123456789ABCDEFGHIJKLMNOPQRSTUV"[rng() % 32];
                o[r] = static_cast<char16_t>(u'0' + rng() % 4);
            }
            s_.Track[n] = String(t);
            s_.VolumeTrack[n] = String(v);
            s_.InstTrack[n] = String(in);
            s_.OctaveTrack[n] = String(o);
        }
        for (int k = 0; k < 256; ++k) s_.Patterns[k] = static_cast<int>(rng() % 201);
        s_.Patterns[17] = 200;
        s_.Songlength = 99 * 32;
        s_.spd = 16.0f;
        for (int k = 0; k < 256; ++k) s_.InsArrayData[k] = static_cast<int>(rng() % 300);
        s_.InsArrayData[8] = 0x7FF;
        s_.InsArrayData[9] = 0x800;
        s_.InsArrayData[248] = 0xFFFF;
        for (int k = 249; k < 256; ++k) s_.InsArrayData[k] = 140 + k;  // instrument 31's tail
        s_.Descriptions[1] = "Bass";
        s_.Descriptions[2] = String(u"Caf\u00E9 \u20AC lead        12");  // 21 characters
        s_.Descriptions[31] = "last one";
        // Descriptions[3..30] never typed.
    }
};

TEST_F(SongFile, BlankSongIsWrittenFieldByField) {
    ASSERT_EQ(SaveFile(s_, "blank"), String("File Saved..."));
    const std::string f = FileBytes("blank");
    ASSERT_EQ(f.size(), 1682u);
    EXPECT_EQ(f.substr(0, 4), "PSG1");
    EXPECT_EQ(f.substr(4, 3), std::string("\x01\x05\x01"));  // positions, speed, patterns
    size_t at = 7;
    for (int b = 0; b < 16; ++b, at += 32) {
        EXPECT_EQ(f.substr(at, 32), std::string(32, b < 4 ? '.' : '0')) << "block " << b;
    }
    EXPECT_EQ(f.substr(at, 256), std::string(256, '\0')) << "order";
    at += 256;
    EXPECT_EQ(f.substr(at, 249), std::string(249, '\0')) << "instrument entries";
    at += 249;
    EXPECT_EQ(f.substr(at, 651), std::string(651, ' ')) << "descriptions";
    at += 651;
    EXPECT_EQ(f.substr(at), std::string(7, '\0')) << "instrument 31's last entries";
    EXPECT_EQ(at + 7, 1682u);
}

TEST_F(SongFile, EveryFieldSurvivesARoundTrip) {
    FillSong();
    const EngineState saved = s_;
    ASSERT_EQ(SaveFile(s_, "full"), String("File Saved..."));
    // 201 patterns; the characters above 0x7F take two or three bytes.
    const String text = LoadString("songs/full");
    EXPECT_EQ(text.Length(), 1170 + 512 * 201);
    EXPECT_EQ(text[6], 201);
    EXPECT_GT(FileBytes("full").size(), static_cast<size_t>(text.Length()));
    EXPECT_EQ(FileBytes("full").substr(6, 2), "\xC3\x89");

    EngineState t = blank_;
    t.InsArrayData.fill(3);
    t.Descriptions[3] = "stale";
    ASSERT_EQ(LoadFile(t, "full"), String("File Loaded..."));
    EXPECT_TRUE(WellShaped(t));
    EXPECT_TRUE(SameSong(saved, t));
    EXPECT_EQ(t.Songlength, 3168);
    EXPECT_EQ(t.spd, 16.0f);
    EXPECT_EQ(t.Descriptions[1], String("Bass" + std::string(17, ' ')));
    EXPECT_EQ(t.Descriptions[2], saved.Descriptions[2]);
    EXPECT_EQ(t.Descriptions[3], String(std::string(21, ' ')));
    EXPECT_EQ(t.Descriptions[31], String("last one" + std::string(13, ' ')));
    // Rows of the patterns past the stored ones come back blank.
    EXPECT_EQ(t.Track[1].Slice(32 * 201, 32 * 201 + 3), String("..."));
    EXPECT_EQ(t.InstTrack[4].Slice(kTrackLength - 1), String("0"));
}

TEST_F(SongFile, SpeedFractionIsDroppedAndAZeroSpeedLoadsAsFive) {
    s_.spd = 7.9f;
    ASSERT_EQ(SaveFile(s_, "s"), String("File Saved..."));
    EXPECT_EQ(FileBytes("s")[5], '\x07');
    ASSERT_EQ(LoadFile(s_, "s"), String("File Loaded..."));
    EXPECT_EQ(s_.spd, 7.0f);

    std::string bytes = FileBytes("s");
    bytes[5] = '\0';
    WriteSong("s", bytes);
    ASSERT_EQ(LoadFile(s_, "s"), String("File Loaded..."));
    EXPECT_EQ(s_.spd, 5.0f);
}

TEST_F(SongFile, FileOfTheOlderLengthLoadsAndKeepsInstrument31sTail) {
    FillSong();
    const EngineState saved = s_;
    ASSERT_EQ(SaveFile(s_, "old"), String("File Saved..."));
    std::u16string text(LoadString("songs/old").View());
    text.resize(text.size() - 7);  // the older writer stopped after the descriptions
    WriteSongText("old", text);

    EngineState t = blank_;
    for (int k = 249; k < 256; ++k) t.InsArrayData[k] = k - 200;
    ASSERT_EQ(LoadFile(t, "old"), String("File Loaded..."));
    for (int k = 0; k < 249; ++k) ASSERT_EQ(t.InsArrayData[k], saved.InsArrayData[k]) << k;
    for (int k = 249; k < 256; ++k) EXPECT_EQ(t.InsArrayData[k], k - 200) << k;
    EXPECT_EQ(t.Descriptions[31], String("last one" + std::string(13, ' ')));
    EXPECT_EQ(t.Track[2], saved.Track[2]);
    EXPECT_EQ(t.OctaveTrack[4], saved.OctaveTrack[4]);
}

// The text of a whole song of P patterns: header, 16 blocks, order, the 249
// stored instrument entries and the 31 descriptions, without the optional tail.
std::u16string WholeSong(const char16_t* magic, int positions, int speed, int patterns,
                         char16_t note, char16_t value) {
    std::u16string text = magic;
    text += char16_t(positions);
    text += char16_t(speed);
    text += char16_t(patterns);
    for (int b = 0; b < 16; ++b) text.append(32 * static_cast<size_t>(patterns), b < 4 ? note : value);
    text.append(256, char16_t(2));
    text.append(249, char16_t(0));
    text.append(31 * 21, u' ');
    return text;
}

TEST_F(SongFile, WholeSongsOfAnyPatternCountLoadIntoWholeTracks) {
    // Three patterns: rows 96 onward are blank.
    std::u16string three = WholeSong(u"PSG1", 2, 6, 3, u'q', u'7');
    three[7 + 512 * 3 + 1] = char16_t(256);  // no such pattern
    WriteSongText("three", three);
    ASSERT_EQ(LoadFile(s_, "three"), String("File Loaded..."));
    EXPECT_TRUE(WellShaped(s_));
    EXPECT_EQ(s_.Track[4].Slice(95, 97), String("q."));
    EXPECT_EQ(s_.VolumeTrack[1].Slice(95, 97), String("70"));
    EXPECT_EQ(s_.Patterns[255], 2);
    EXPECT_EQ(s_.Patterns[1], 0);
    EXPECT_EQ(s_.Songlength, 64);

    // More patterns than a track holds: the rows are cut at the track's end.
    WriteSongText("big", WholeSong(u"PSG1", 1, 4, 300, u'w', u'0'));
    ASSERT_EQ(LoadFile(s_, "big"), String("File Loaded..."));
    EXPECT_TRUE(WellShaped(s_));
    EXPECT_EQ(s_.Track[1], String(std::u16string(kTrackLength, u'w')));
    EXPECT_EQ(s_.VolumeTrack[1], String(std::u16string(kTrackLength, u'0')));

    // A UTF-8 mark before the text is allowed.
    WriteSong("marked", "\xEF\xBB\xBF" + EncodeUtf8(WholeSong(u"PSG1", 1, 5, 1, u'e', u'0')));
    ASSERT_EQ(LoadFile(s_, "marked"), String("File Loaded..."));
    EXPECT_EQ(s_.Track[1][0], 'e');
}

// Regression: a file cut short, or one that is no song at all, loaded as a song
// and replaced the one in memory with blanks; the next save then spread the
// damage to the backups.
TEST_F(SongFile, WhatIsNotAWholeSongIsRefusedAndChangesNothing) {
    FillSong();
    ASSERT_EQ(SaveFile(s_, "good"), String("File Saved..."));
    const std::u16string good(LoadString("songs/good").View());
    const std::u16string one = WholeSong(u"PSG1", 1, 5, 1, u'.', u'0');
    const struct {
        const char* what;
        std::u16string text;
    } cases[] = {
        {"cut one character short", good.substr(0, 1163 + 512 * 201 - 1)},
        {"cut inside the tracks", good.substr(0, 5000)},
        {"header only", good.substr(0, 7)},
        {"magic only", u"PSG1"},
        {"another magic", u"PSG2" + one.substr(4)},
        {"no magic at all", u"Dear diary, today I wrote a song" + std::u16string(2000, u'.')},
    };
    const EngineState before = s_;
    for (const auto& c : cases) {
        WriteSongText("bad", c.text);
        EXPECT_EQ(LoadFile(s_, "bad"), String("Loading Failed!")) << c.what;
        EXPECT_TRUE(SameSong(before, s_)) << c.what;
    }
    // A song file is UTF-8 and nothing else: a byte that is not (once read as a
    // character of its own) and the same song in UTF-16 are refused.
    std::string latin = EncodeUtf8(one);
    latin[7] = '\xE9';
    std::string utf16 = "\xFF\xFE";
    for (char16_t c : one) utf16 += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    for (const std::string& bytes : {latin, utf16}) {
        WriteSong("bad", bytes);
        EXPECT_EQ(LoadFile(s_, "bad"), String("Loading Failed!"));
        EXPECT_TRUE(SameSong(before, s_));
    }
    // The shortest whole song, the older 1675-byte file of one pattern, loads.
    WriteSongText("one", one);
    ASSERT_EQ(FileBytes("one").size(), 1675u);
    EXPECT_EQ(LoadFile(s_, "one"), String("File Loaded..."));
}

// Regression: cuts of a song with non-ASCII text that fell inside a character
// were read one character per byte, passed the length check and loaded garbled
// as "File Loaded...". Only a cut that drops whole trailing entries of instrument
// 31, which older files lack, may load; every other is refused.
TEST_F(SongFile, EveryCutIsRefusedButThoseThatDropWholeTrailingEntries) {
    s_.Track[1] = String(u"q\u00E4w" + std::u16string(kTrackLength - 3, u'.'));
    s_.InstTrack[3] = String(u"\u20AC" + std::u16string(kTrackLength - 1, u'0'));
    s_.Patterns[0] = 1;
    s_.InsArrayData[0] = 0x80;
    s_.InsArrayData[248] = 0xFFFF;
    s_.Descriptions[1] = String(u"Caf\u00E9 \u20AC");
    s_.Descriptions[31] = String(u"\u00DF");
    for (int k = 249; k < 256; ++k) s_.InsArrayData[k] = k % 2 ? 0x7FF : 0x800;  // two and three bytes
    ASSERT_EQ(SaveFile(s_, "whole"), String("File Saved..."));
    const EngineState saved = s_;
    const std::string whole = FileBytes("whole");
    const size_t chars = 1170 + 512 * 2;
    ASSERT_EQ(LoadString("songs/whole").Length(), static_cast<int>(chars));

    EngineState before = blank_;
    for (int k = 249; k < 256; ++k) before.InsArrayData[k] = 7;
    size_t begun = 0;  // characters that begin before the cut
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        // At a character's first byte every character before the cut is whole.
        const bool boundary = (static_cast<unsigned char>(whole[cut]) & 0xC0) != 0x80;
        const size_t kept = begun;
        begun += boundary;
        const bool loads = boundary && kept >= chars - 7;
        WriteSong("cut", whole.substr(0, cut));
        EngineState t = before;
        ASSERT_EQ(LoadFile(t, "cut"), String(loads ? "File Loaded..." : "Loading Failed!")) << "cut at " << cut;
        if (!loads) {
            ASSERT_TRUE(SameSong(before, t)) << "cut at " << cut;
            continue;
        }
        EngineState expected = saved;
        for (size_t k = kept; k < chars; ++k) expected.InsArrayData[249 + (k - (chars - 7))] = 7;
        ASSERT_TRUE(SameSong(expected, t)) << "cut at " << cut;
    }
}

TEST_F(SongFile, PatternsOutsideTheOrderThatHoldNotesAreKept) {
    // Pattern 5 was edited, then taken out of the order again.
    s_.Track[3] = String(std::u16string(32 * 5 + 7, u'.') + u"q" +
                         std::u16string(kTrackLength - 32 * 5 - 8, u'.'));
    s_.Patterns[0] = 1;
    ASSERT_EQ(SaveFile(s_, "p"), String("File Saved..."));
    EXPECT_EQ(FileBytes("p")[6], '\x06');
    const EngineState saved = s_;
    EngineState t = blank_;
    ASSERT_EQ(LoadFile(t, "p"), String("File Loaded..."));
    EXPECT_TRUE(SameSong(saved, t));
    // Blank patterns past the order are not stored.
    s_.Track[3] = String(std::u16string(kTrackLength, u'.'));
    ASSERT_EQ(SaveFile(s_, "p"), String("File Saved..."));
    EXPECT_EQ(FileBytes("p")[6], '\x02');
}

TEST_F(SongFile, SaveFailuresReportAndChangeNothing) {
    FillSong();
    const EngineState before = s_;
    EXPECT_EQ(SaveFile(s_, ""), String("Enter a Name..."));
    EXPECT_EQ(SaveFile(s_, "no/such/folder"), String("Saving Failed!"));
    std::filesystem::create_directory("data/songs/adir");
    EXPECT_EQ(SaveFile(s_, "adir"), String("Saving Failed!"));
    if (std::filesystem::exists("/dev/full")) {
        // The file opens, but the device refuses the content.
        std::filesystem::create_symlink("/dev/full", "data/songs/full");
        EXPECT_EQ(SaveFile(s_, "full"), String("Saving Failed!"));
    }
    std::filesystem::remove_all("data/songs");
    EXPECT_EQ(SaveFile(s_, "tune"), String("Saving Failed!"));
    EXPECT_FALSE(std::filesystem::exists("data/songs"));  // the folder is not created
    EXPECT_TRUE(SameSong(before, s_));
}

TEST_F(SongFile, FailedLoadsReportAndChangeNothing) {
    FillSong();
    s_.pcount = 3;
    const EngineState before = s_;
    WriteSong("empty", "");
    WriteSong("mark", "\xEF\xBB\xBF");  // decodes to no text at all
    std::filesystem::create_directory("data/songs/adir");
    // Larger than any song can be, and what is no file at all: refused unread.
    std::string huge = "PSG1\x01\x05\x01";
    huge.resize(kMaxSongBytes + 1, '.');
    WriteSong("huge", huge);
    ASSERT_EQ(mkfifo("data/songs/pipe", 0600), 0);
    std::filesystem::create_symlink("/dev/zero", "data/songs/zero");
    for (const char* name : {"missing", "empty", "mark", "adir", "", "huge", "pipe", "zero"}) {
        EXPECT_EQ(LoadFile(s_, name), String("Loading Failed!")) << name;
        EXPECT_TRUE(SameSong(before, s_)) << name;
    }
    EXPECT_EQ(s_.pcount, 3);
}

TEST_F(SongFile, TheLargestSongThereCanBeStillLoads) {
    std::string largest = "PSG1\x01\x05\x01";
    largest.resize(kMaxSongBytes, '.');
    WriteSong("largest", largest);
    ASSERT_EQ(LoadFile(s_, "largest"), String("File Loaded..."));
    EXPECT_TRUE(WellShaped(s_));
}

TEST_F(SongFile, LoadKeepsEditorAndPlayerState) {
    ASSERT_EQ(SaveFile(s_, "blank"), String("File Saved..."));
    s_.pcount = 4;
    s_.Cursorpos = 9;
    s_.STATUS = 0;
    s_.Descriptions[0] = "zero";
    ASSERT_EQ(LoadFile(s_, "blank"), String("File Loaded..."));
    EXPECT_EQ(s_.pcount, 4);
    EXPECT_EQ(s_.Cursorpos, 9);
    EXPECT_EQ(s_.STATUS, 0);
    EXPECT_EQ(s_.Descriptions[0], String("zero"));
    EXPECT_EQ(s_.Descriptions[1], String(std::string(21, ' ')));
}

// Any bytes load into a well-shaped song, and saving and loading that song
// again gives it back unchanged.
TEST_F(SongFile, RandomBytesLoadSafelyAndSurviveASaveAndLoad) {
    FillSong();
    ASSERT_EQ(SaveFile(s_, "seed"), String("File Saved..."));
    const std::string seed = FileBytes("seed");
    std::mt19937 rng(12345);
    for (int round = 0; round < 120; ++round) {
        std::string bytes;
        switch (round % 3) {
            case 0: {  // pure noise of any length
                bytes.resize(rng() % 3000);
                for (auto& c : bytes) c = static_cast<char>(rng());
                break;
            }
            case 1: {  // a real file with some bytes changed
                bytes = seed;
                for (int k = 0; k < 8; ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng());
                break;
            }
            default: {  // a header with random counts, cut short
                bytes = "PSG1";
                for (int k = 0; k < 3; ++k) bytes += static_cast<char>(rng() % 128);
                bytes += seed.substr(7, rng() % (seed.size() - 7));
                break;
            }
        }
        WriteSong("r", bytes);
        LoadFile(s_, "r");
        ASSERT_TRUE(WellShaped(s_)) << "round " << round;
        for (int entry : s_.Patterns) ASSERT_TRUE(entry >= 0 && entry < kPatterns) << "round " << round;
        const EngineState loaded = s_;
        ASSERT_EQ(SaveFile(s_, "again"), String("File Saved..."));
        ASSERT_EQ(LoadFile(s_, "again"), String("File Loaded..."));
        ASSERT_TRUE(SameSong(loaded, s_)) << "round " << round;
    }
}

}  // namespace
