/*
 * Runs the X server as a child process and learns its display number through a pipe. Start forks,
 * lets the server write to one end and reads digits from the other until a newline, the deadline
 * or the end of the pipe. A failure after a successful fork goes through Stop, which ends and
 * reaps the child; a positive pid_ marks a child still to be reaped.
 */
#include "x_server.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace gomoku::e2e {

std::string XServer::Start(const std::string& program, int timeoutMs, std::string& error,
                           const std::string& screen) {
    int fds[2];
    // Made without close-on-exec, since the write end must stay open across execv for -displayfd.
    if (pipe(fds) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return {};
    }
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return {};
    }
    if (pid_ == 0) {
        // The server must not outlive a test that crashes or is killed on timeout.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no signal would come, so the child leaves
        // by itself.
        if (getppid() != parent) {
            _exit(127);
        }
        close(fds[0]);
        // -displayfd picks a free display and writes its number once the server is ready.
        const std::string fd = std::to_string(fds[1]);
        std::vector<const char*> argv{
            program.c_str(), "-displayfd", fd.c_str(), "-screen",  "0",
            screen.c_str(),  "-nolisten",  "tcp",      "-noreset", nullptr};
        execv(program.c_str(), const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    // With this copy open, read would not see the end of the pipe when the server dies early.
    close(fds[1]);

    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd p{fds[0], POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) {
            error = "Xvfb gave no display number in time";
            break;
        }
        char c = 0;
        const ssize_t n = read(fds[0], &c, 1);
        if (n <= 0) {
            error = "Xvfb ended before it was ready";
            break;
        }
        if (c == '\n') {
            break;
        }
        number += c;
    }
    close(fds[0]);
    // error doubles as the failure flag, so the caller passes it in empty.
    if (!error.empty() || number.empty()) {
        if (error.empty()) {
            error = "Xvfb gave an empty display number";
        }
        Stop();
        return {};
    }
    return ":" + number;
}

void XServer::Stop() {
    if (pid_ <= 0) {
        return;
    }
    kill(pid_, SIGTERM);
    int status = 0;
    // Xvfb ends at once on SIGTERM; make sure of it.
    for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i) {
        usleep(20'000);
    }
    // The loop allows 100 waits of 20 ms, about 2 seconds. If it has already reaped the child,
    // waitpid gives -1 here, not 0, and no SIGKILL follows.
    if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
}

}  // namespace gomoku::e2e
