// The song renderer as a program: its output file, its repeatability, and its
// answers to bad arguments, songs it cannot read and outputs it cannot write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(QT_BINARY_DIR) + "/quadtracker-render";
const std::string kSong = std::string(QT_SOURCE_DIR) + "/tests/render/reference.song";

struct Outcome {
    int status;
    std::string err;
};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/render-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    Outcome Render(const std::string& args) {
        const std::string err = (dir / "stderr").string();
        const std::string command = "'" + kProgram + "' " + args + " 2>'" + err + "' >/dev/null";
        const int raw = std::system(command.c_str());
        std::ifstream in(err);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text};
    }
    std::vector<unsigned char> Bytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir;
};

uint32_t U32(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST_F(RenderTest, RendersTheLeadInAndEveryLoopAsTheSameBytesEachTime) {
    const fs::path out = dir / "song.wav";
    ASSERT_EQ(Render("--loops 2 '" + kSong + "' '" + out.string() + "'").status, 0);
    const auto bytes = Bytes(out);
    // spd 3 and 3 positions: 3 + 2 x 3 x 32 x 3 updates of 960 stereo frames.
    const uint32_t data = (3 + 2 * 3 * 32 * 3) * 960 * 4;
    ASSERT_EQ(bytes.size(), 44 + data);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(U32(bytes, 4), 36 + data);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(U32(bytes, 20), 1u | 2u << 16) << "PCM, two channels";
    EXPECT_EQ(U32(bytes, 24), 48000u);
    EXPECT_EQ(U32(bytes, 28), 48000u * 4);
    EXPECT_EQ(U32(bytes, 32), 4u | 16u << 16) << "4-byte frames of 16 bits";
    EXPECT_EQ(U32(bytes, 40), data);

    double sum = 0;
    for (size_t k = 44; k + 1 < bytes.size(); k += 2) {
        const double v = static_cast<int16_t>(bytes[k] | bytes[k + 1] << 8) / 32768.0;
        sum += v * v;
    }
    EXPECT_GT(std::sqrt(sum / (data / 2)), 0.02) << "the song is heard";

    // The song still sounds in its last update, which fades out to silence.
    auto sample = [&](size_t frameFromEnd, int side) {
        const size_t at = bytes.size() - 4 * frameFromEnd + 2 * static_cast<size_t>(side);
        return std::abs(static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8)) / 32768.0;
    };
    double before = 0, tail = 0;
    for (size_t k = 961; k <= 1920; ++k) before = std::max({before, sample(k, 0), sample(k, 1)});
    for (size_t k = 1; k <= 48; ++k) tail = std::max({tail, sample(k, 0), sample(k, 1)});
    EXPECT_GT(before, 0.05);
    EXPECT_LT(tail, before / 20);
    EXPECT_EQ(sample(1, 0) + sample(1, 1), 0.0);

    const fs::path again = dir / "again.wav";
    ASSERT_EQ(Render("--loops 2 '" + kSong + "' '" + again.string() + "'").status, 0);
    EXPECT_TRUE(Bytes(again) == bytes);
}

TEST_F(RenderTest, BadArgumentsGiveTheUsage) {
    const std::string out = (dir / "x.wav").string();
    const std::string song = "'" + kSong + "' ";
    const std::vector<std::string> cases = {
        "", song, "a b c", "--loops " + song + out, "--loops 0 " + song + out, "--loops x a b",
        "--loops -3 a b", "--fast " + song + out, "--channel 0 " + song + out,
        "--channel 5 " + song + out, "--channel=x " + song + out, "--channel " + song + out,
        "--split --channel 2 " + song + out, "--split --split " + song + out,
        "--channel 1 --channel 2 " + song + out, "--split " + song};
    for (const std::string& args : cases) {
        const Outcome run = Render(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(run.err.rfind("usage: quadtracker-render [--loops N] [--split | --channel N] SONG OUT.wav\n", 0), 0u)
            << args;
    }
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(RenderTest, SongsItCannotReadAreNamed) {
    const fs::path empty = dir / "empty.song";
    std::ofstream(empty).close();
    const fs::path folder = dir / "folder.song";
    fs::create_directory(folder);
    // Neither a device that never ends, nor a pipe nobody writes, nor a file
    // larger than any song is read.
    const fs::path pipe = dir / "pipe.song";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const fs::path huge = dir / "huge.song";
    fs::copy_file(kSong, huge);
    fs::resize_file(huge, 400000);
    // Cut inside the two-byte character at byte 1323: it no longer decodes.
    const fs::path cut = dir / "cut.song";
    fs::copy_file(kSong, cut);
    fs::resize_file(cut, 1324);
    const fs::path out = dir / "x.wav";
    for (const fs::path& song : {dir / "missing.song", empty, folder, fs::path("/dev/zero"), pipe, huge, cut}) {
        const Outcome run = Render("'" + song.string() + "' '" + out.string() + "'");
        EXPECT_EQ(run.status, 1) << song;
        EXPECT_NE(run.err.find(song.string()), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_NE(Render("'" + cut.string() + "' '" + out.string() + "'").err.find("not a song file"), std::string::npos);
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(RenderTest, AnOutputItCannotWriteIsNamed) {
    for (const fs::path& out : {dir / "no" / "such" / "folder" / "x.wav", dir}) {
        const Outcome run = Render("'" + kSong + "' '" + out.string() + "'");
        EXPECT_EQ(run.status, 1) << out;
        EXPECT_NE(run.err.find(out.string()), std::string::npos) << run.err;
    }
    // With --split, the file that cannot be written is the one named.
    fs::create_directory(dir / "x-3.wav");
    const Outcome run = Render("--split '" + kSong + "' '" + (dir / "x.wav").string() + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find((dir / "x-3.wav").string()), std::string::npos) << run.err;
}

// The names in a folder, sorted.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Regression: given the song as its output the renderer overwrote it with the
// WAV; it blocked forever on a pipe nobody read; --split SONG /dev/full wrote
// /dev/full-1 to -4. What it cannot write is refused before anything is made.
TEST_F(RenderTest, OutputsItCannotWriteAreRefusedBeforeAnythingIsWritten) {
    const fs::path in = dir / "in";
    fs::create_directory(in);
    const fs::path song = in / "song";
    fs::copy_file(kSong, song);
    fs::create_hard_link(song, in / "hard");
    fs::create_symlink(song, in / "link");
    fs::create_symlink(in / "nowhere", in / "dangling");
    ASSERT_EQ(mkfifo((in / "pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((in / "x-2.wav").c_str(), 0600), 0);
    const auto before = Listing(in);
    const auto songBytes = Bytes(song);
    const struct {
        const char* what;
        std::string split;
        fs::path out, named;
    } cases[] = {
        {"the song itself", "", song, song},
        {"the song by another path", "", in / ".." / "in" / "song", in / ".." / "in" / "song"},
        {"a hard link to the song", "", in / "hard", in / "hard"},
        {"a link to the song", "", in / "link", in / "link"},
        {"a link to nothing", "", in / "dangling", in / "dangling"},
        {"a pipe without a reader", "", in / "pipe", in / "pipe"},
        {"a device", "", "/dev/full", "/dev/full"},
        {"a folder", "", in, in},
        {"--split onto a device", "--split ", "/dev/full", "/dev/full"},
        {"--split with a pipe for its second file", "--split ", in / "x.wav", in / "x-2.wav"},
        {"--split with the song for its first file", "--split ", in / "song.wav", in / "song-1.wav"},
    };
    fs::create_hard_link(song, in / "song-1.wav");
    for (const auto& c : cases) {
        const Outcome run = Render(c.split + "'" + song.string() + "' '" + c.out.string() + "'");
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_NE(run.err.find(": " + c.named.string() + "\n"), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what << ": " << run.err;
    }
    fs::remove(in / "song-1.wav");
    EXPECT_EQ(Listing(in), before);
    EXPECT_TRUE(Bytes(song) == songBytes);
    EXPECT_TRUE(fs::is_fifo(in / "pipe"));
    EXPECT_FALSE(fs::exists("/dev/full-1"));
}

// Regression: --loops 23 of a song of 99 positions at speed 16 ran for minutes
// and wrote 4.5 GB under a header whose 32-bit sizes had wrapped. The length is
// known before the render starts, and such a render is refused then.
TEST_F(RenderTest, ARenderTooLongForAWavFileIsRefusedBeforeItStarts) {
    auto bytes = Bytes(kSong);
    bytes[4] = 99;  // song positions
    bytes[5] = 16;  // speed
    const fs::path in = dir / "in";
    fs::create_directory(in);
    std::ofstream(in / "long.song", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
    for (const char* split : {"", "--split "}) {
        const Outcome run = Render(std::string(split) + "--loops 23 '" + (in / "long.song").string() + "' '" +
                                   (in / "long.wav").string() + "'");
        EXPECT_EQ(run.status, 1) << split;
        // 23 x 99 x 32 x 16 + 16 updates of 20 ms, 3840 bytes each, and the header.
        EXPECT_NE(run.err.find("6:28:36 of sound would take 4476825644 bytes"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("--loops 22"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(Listing(in), std::vector<std::string>{"long.song"});
    }
}

// A render stopped by a signal takes its unfinished file with it.
TEST_F(RenderTest, AStoppedRenderLeavesNothingBehind) {
    const fs::path in = dir / "in";
    fs::create_directory(in);
    const pid_t child = fork();
    if (child == 0) {
        execl(kProgram.c_str(), kProgram.c_str(), "--loops", "1000", kSong.c_str(), (in / "x.wav").c_str(),
              static_cast<char*>(nullptr));
        _exit(98);
    }
    ASSERT_GT(child, 0);
    // Stopped once it writes (its file is hidden beside the name until complete).
    int status = 0;
    while (Listing(in).empty() && waitpid(child, &status, WNOHANG) == 0) usleep(1000);
    kill(child, SIGTERM);
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the render ended before it was stopped";
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(Listing(in).empty());
}

// The PCM samples of a rendered file.
std::vector<int16_t> Samples(const std::vector<unsigned char>& bytes) {
    std::vector<int16_t> out;
    for (size_t k = 44; k + 1 < bytes.size(); k += 2) out.push_back(static_cast<int16_t>(bytes[k] | bytes[k + 1] << 8));
    return out;
}

// One file per channel, each channel heard alone; together they are the mix.
TEST_F(RenderTest, SplitFilesSumToTheFullMix) {
    const std::string song = "'" + kSong + "' ";
    ASSERT_EQ(Render(song + "'" + (dir / "mix.wav").string() + "'").status, 0);
    ASSERT_EQ(Render("--split " + song + "'" + (dir / "out.wav").string() + "'").status, 0);
    const auto mix = Samples(Bytes(dir / "mix.wav"));
    std::vector<std::vector<int16_t>> parts;
    for (int n = 1; n <= 4; ++n) {
        parts.push_back(Samples(Bytes(dir / ("out-" + std::to_string(n) + ".wav"))));
        ASSERT_EQ(parts.back().size(), mix.size()) << "channel " << n;
    }
    int worst = 0, heard = 0;
    double squares = 0;
    for (size_t k = 0; k < mix.size(); ++k) {
        int sum = 0;
        for (const auto& p : parts) sum += p[k];
        worst = std::max(worst, std::abs(sum - mix[k]));
        squares += double(sum - mix[k]) * (sum - mix[k]);
    }
    for (const auto& p : parts) {
        double energy = 0;
        for (int16_t v : p) energy += double(v) * v;
        heard += energy > 0;
    }
    // Each file is rounded, and dithered by one step, on its way to 16 bits: five
    // files' worth of that is all that may part the sum from the mix.
    EXPECT_LE(worst, 8);
    EXPECT_LT(std::sqrt(squares / static_cast<double>(mix.size())), 2.0);
    EXPECT_GE(heard, 3) << "the channels the reference song uses are heard";
    // --channel N is the same file as the split's N-th.
    ASSERT_EQ(Render("--channel 2 " + song + "'" + (dir / "two.wav").string() + "'").status, 0);
    EXPECT_TRUE(Bytes(dir / "two.wav") == Bytes(dir / "out-2.wav"));
}

// What the renderer writes to standard error when that is a terminal.
std::string ErrorsOnATerminal(const std::vector<std::string>& args) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "no terminal";
    const pid_t child = fork();
    if (child == 0) {
        const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        if (slave < 0) _exit(97);
        dup2(slave, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(kProgram.c_str(), argv.data());
        _exit(98);
    }
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;  // the terminal closes with the child
        text.append(buf, static_cast<size_t>(n));
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    return text;
}

// Regression: whether a render showed its progress depended on its time, and a
// short render on a busy machine showed it. It depends on the work: more than a
// minute of sound in all.
TEST_F(RenderTest, ShowsProgressOnATerminalOnlyForRendersOfMoreThanAMinute) {
    const std::string out = (dir / "x.wav").string();
    // 867 updates, and four files of 867: about 17 and 69 seconds of sound.
    EXPECT_EQ(ErrorsOnATerminal({"--loops", "3", kSong, out}), "") << "a short render says nothing";
    EXPECT_NE(ErrorsOnATerminal({"--split", "--loops", "3", kSong, out}).find("100%"), std::string::npos);
    const std::string text = ErrorsOnATerminal({"--loops", "60", kSong, out});
    EXPECT_NE(text.find("100%"), std::string::npos) << text;
    EXPECT_NE(text.find(out), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
    // Off a terminal, nothing at all.
    EXPECT_EQ(Render("--loops 60 '" + kSong + "' '" + out + "'").err, "");
}

}  // namespace
