// Ogg Vorbis: stb_vorbis in an arena, run in a child process that may die.
#include "framework/audio/ogg_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// What stb_vorbis includes comes first, so that renaming qsort below reaches only
// its own calls.
#include <alloca.h>
#include <assert.h>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/audio/audio_data.h"

namespace {

// stb_vorbis sorts its codebooks with qsort, which may allocate; in a child forked
// from a process with other threads an allocator lock may be held for good, so
// the child sorts in place instead (a heap sort, on the decoder's arena only).
void SwapBytes(char* a, char* b, size_t size) {
    for (size_t k = 0; k < size; ++k) {
        const char t = a[k];
        a[k] = b[k];
        b[k] = t;
    }
}

void SortInPlace(void* base, size_t count, size_t size, int (*compare)(const void*, const void*)) {
    char* a = static_cast<char*>(base);
    auto at = [&](size_t k) { return a + k * size; };
    auto sift = [&](size_t root, size_t end) {
        for (size_t child; (child = 2 * root + 1) < end; root = child) {
            if (child + 1 < end && compare(at(child), at(child + 1)) < 0) ++child;
            if (compare(at(root), at(child)) >= 0) return;
            SwapBytes(at(root), at(child), size);
        }
    };
    for (size_t k = count / 2; k-- > 0;) sift(k, count);
    for (size_t end = count; end-- > 1;) {
        SwapBytes(at(0), at(end), size);
        sift(0, end);
    }
}

}  // namespace

#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_INTEGER_CONVERSION
#define qsort SortInPlace
#include <stb/stb_vorbis.h>
#undef qsort

bool DecodeVorbis(const uint8_t* bytes, size_t count, char* arena, int16_t* out, size_t capacity,
                  VorbisStream& stream) {
    stream = VorbisStream();
    if (count > static_cast<size_t>(INT32_MAX)) return false;
    stb_vorbis_alloc alloc{arena, static_cast<int>(kVorbisArenaBytes)};
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes, static_cast<int>(count), &error, &alloc);
    if (!v) return false;
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels < 1 || info.sample_rate < 1 || info.sample_rate > INT32_MAX) return false;
    stream.channels = info.channels;
    stream.hertz = static_cast<int>(info.sample_rate);
    const size_t channels = static_cast<size_t>(info.channels);
    size_t used = 0;
    for (;;) {
        int got = 0;
        float** frame = nullptr;
        const int n = stb_vorbis_get_frame_float(v, &got, &frame);
        if (n <= 0) break;
        if (got != info.channels || static_cast<size_t>(n) > (capacity - used) / channels) return false;
        for (int k = 0; k < n; ++k) {
            for (size_t c = 0; c < channels; ++c) {
                const float x = frame[c][k] * 32768.0f;
                // Rounded to nearest, and held to 16 bits; a value that is not a
                // number (a broken stream) is silence.
                const float held = std::isnan(x) ? 0.0f : std::clamp(x, -32768.0f, 32767.0f);
                out[used++] = static_cast<int16_t>(std::lrint(held));
            }
        }
    }
    // The decoder is not closed: its memory is the arena, and closing walks
    // tables that a failed set-up may have left half made.
    stream.frames = used / channels;
    return true;
}

namespace {

// The densest stream there is, minutes of silence in short blocks of one byte
// each, costs the decoder under 2 microseconds of CPU a byte; real music costs
// far less. Twenty, and a tenth of a second for the set-up, leave room for slow
// and sanitised builds, yet stop a small file that sends the decoder spinning
// soon. No valid sound needs more than the cap: decoding the most samples a sound
// may hold takes well under a second.
constexpr double kBudgetBaseSeconds = 0.1;
constexpr double kBudgetSecondsPerByte = 20e-6;
constexpr double kBudgetMaxSeconds = 20;

}  // namespace

double VorbisCpuBudget(size_t bytes) {
    return std::min(kBudgetMaxSeconds, kBudgetBaseSeconds + kBudgetSecondsPerByte * static_cast<double>(bytes));
}

double VorbisWaitSeconds(double cpuBudget) {
    // A child that runs is ended by its budget; this only ends one that does not
    // run at all, however busy the machine.
    return 60 + 10 * cpuBudget;
}

namespace {

struct Header {
    uint32_t magic;
    int32_t channels;
    int32_t hertz;
    uint64_t frames;
};
constexpr uint32_t kMagic = 0x56524251;  // "QBRV"

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Memory for the child with inaccessible space on both sides: the decoder writes
// past the ends of its tables on some streams, and such a write should end the
// child rather than change what it sends.
char* Guarded(size_t size) {
    constexpr size_t kGuard = 16u << 20;
    void* p = mmap(nullptr, size + 2 * kGuard, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    char* start = static_cast<char*>(p) + kGuard;
    return mprotect(start, size, PROT_READ | PROT_WRITE) == 0 ? start : nullptr;
}

}  // namespace

// Set by sanitizer runtimes, absent otherwise.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

// Leaves the child with /dev/null for its standard streams and the pipe as
// descriptor 3, and nothing else: the parent's files, sockets and devices are
// none of the decoder's business, and a pipe end held here would keep its
// reader waiting for the end. Returns the pipe's new number.
int KeepOnlyThePipe(int pipe) {
    constexpr int kPipe = 3;
    const int moved = fcntl(pipe, F_DUPFD, 10);  // clear of the numbers below
    if (moved < 0) _exit(1);
    // The dying decoder (or a sanitizer's report of it) has nothing to say on the
    // parent's output.
    const int null = open("/dev/null", O_RDWR);
    if (null < 0) _exit(1);
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(null, stream);
    if (dup2(moved, kPipe) != kPipe) _exit(1);
    if (close_range(kPipe + 1, ~0U, 0) != 0) {
        rlimit open_files{};
        getrlimit(RLIMIT_NOFILE, &open_files);
        const rlim_t end = std::min<rlim_t>(open_files.rlim_cur, 1u << 20);
        for (rlim_t fd = kPipe + 1; fd < end; ++fd) close(static_cast<int>(fd));
    }
    return kPipe;
}

// Ends the child once it has used seconds of CPU time: a timer for the fraction,
// and the CPU limit behind it in whole seconds.
void LimitCpu(double seconds) {
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(seconds);
    timer.it_value.tv_usec = static_cast<suseconds_t>((seconds - std::floor(seconds)) * 1e6);
    setitimer(ITIMER_PROF, &timer, nullptr);
    const rlim_t whole = static_cast<rlim_t>(std::ceil(seconds)) + 1;
    const rlimit cpu{whole, whole + 1};
    setrlimit(RLIMIT_CPU, &cpu);
}

// The child: decode and send the samples, nothing else. It leaves with _exit so
// that none of the parent's exit handlers (audio devices, files) run twice.
[[noreturn]] void DecodeInChild(const uint8_t* bytes, size_t count, int fd) {
    // A crash ends the child; the parent's own handlers must not report it, nor
    // must what the parent asked a sanitizer to do on a fault (a fuzzer saving
    // the input that crashed it). A signal the parent held blocked would not end it.
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGXCPU, SIGPROF, SIGPIPE}) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(nullptr);
    fd = KeepOnlyThePipe(fd);
    LimitCpu(VorbisCpuBudget(count));
    char* arena = Guarded(kVorbisArenaBytes);
    char* out = Guarded(kMaxSoundBytes);
    if (!arena || !out) _exit(1);
    VorbisStream stream;
    if (!DecodeVorbis(bytes, count, arena, reinterpret_cast<int16_t*>(out), kMaxSoundBytes / sizeof(int16_t),
                      stream)) {
        _exit(1);
    }
    const Header header{kMagic, stream.channels, stream.hertz, stream.frames};
    const size_t size = stream.frames * static_cast<size_t>(stream.channels) * sizeof(int16_t);
    _exit(WriteAll(fd, &header, sizeof header) && WriteAll(fd, out, size) ? 0 : 1);
}

double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Reads exactly size bytes before the deadline; false on an end, an error or
// the deadline.
bool ReadBefore(int fd, void* data, size_t size, double deadline) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const double left = deadline - Now();
        if (left <= 0) return false;
        pollfd poll_fd{fd, POLLIN, 0};
        const int ready = poll(&poll_fd, 1, static_cast<int>(std::ceil(left * 1000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t n = read(fd, p, size);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reaps the child; it is killed first unless it is known to have finished.
// True when it ended by itself with status 0.
bool Reap(pid_t pid, bool finished) {
    if (!finished) kill(pid, SIGKILL);
    int status = 0;
    pid_t r;
    while ((r = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    // Where children are reaped automatically there is no status to read.
    if (r < 0) return finished && errno == ECHILD;
    return finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool ReadOgg(const uint8_t* bytes, size_t count, AudioData& out) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        DecodeInChild(bytes, count, fds[1]);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return false;
    }
    const double deadline = Now() + VorbisWaitSeconds(VorbisCpuBudget(count));
    Header header{};
    bool ok = ReadBefore(fds[0], &header, sizeof header, deadline) && header.magic == kMagic &&
              header.channels >= 1 && header.channels <= 255 && header.hertz >= 1 &&
              header.frames <= kMaxSoundBytes / sizeof(int16_t) / static_cast<uint64_t>(header.channels);
    std::vector<uint8_t> pcm;
    if (ok) {
        // Only what the stream really decoded to is allocated here.
        pcm.resize(static_cast<size_t>(header.frames) * static_cast<size_t>(header.channels) * sizeof(int16_t));
        ok = ReadBefore(fds[0], pcm.data(), pcm.size(), deadline);
    }
    close(fds[0]);
    ok = Reap(pid, ok) && ok;
    if (!ok) return false;
    out.pcm = std::move(pcm);
    out.length = static_cast<int>(header.frames);
    out.channels = header.channels;
    out.format = 2;
    out.hertz = header.hertz;
    return true;
}
