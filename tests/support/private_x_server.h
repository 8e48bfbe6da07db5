// An X server of one test's own (Xvfb), on a display it picks itself: Xvfb writes
// the number once it accepts clients (-displayfd), so nothing guesses a free
// display or waits a guessed time. -noreset keeps it from dropping a client that
// connects just as the last one leaves, which made first connections fail.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

class PrivateXServer {
public:
    // screen: Xvfb's WIDTHxHEIGHTxDEPTH. Display() is "" when it did not start.
    explicit PrivateXServer(const char* screen = "800x600x24") {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            std::freopen("/dev/null", "w", stderr);
            const std::string fd = std::to_string(::dup(fds[1]));  // without close-on-exec
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", screen,
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char c = 0;
        pollfd ready{fds[0], POLLIN, 0};
        // Generous: only a server that never starts waits this out.
        while (pid_ > 0 && ::poll(&ready, 1, 60000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~PrivateXServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N", or "" when the server did not start.
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};
