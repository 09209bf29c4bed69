/*
 * Talks to a child process through two non-blocking pipes, with a deadline on reads, writes and
 * the wait for its exit. Fill alone reads the output into pending_, from which ReadLine cuts lines
 * and ReadToEnd takes the rest; Write calls it too, so that the child does not stall on a full
 * pipe. status_ is set once the child has been reaped, and from then on pid_ is not signalled
 * again.
 */
#include "engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine_path.h"
#include "support/environment.h"

extern char** environ;

namespace gomoku::engine::testing {

std::string EngineUnderTest() {
    return gomoku::testing::TextFromEnvironment("GOMOKU_ENGINE", std::string(EnginePath));
}

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // poll takes a negative timeout as no limit, so a passed deadline becomes 0. Fractions are
    // dropped: 0.4 ms left also gives 0.
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

void CloseFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

[[noreturn]] void Fail(const std::string& what, int error) {
    throw std::runtime_error(what + ": " + std::strerror(error));
}

}  // namespace

EngineProcess::EngineProcess(const std::string& path) {
    // A write to an engine that has exited must fail with EPIPE, not end the test program.
    ::signal(SIGPIPE, SIG_IGN);

    int toEngine[2];
    int fromEngine[2];
    // Close-on-exec keeps the child from holding its own copy of the write end, which would stop
    // CloseInput from ending its input. The dup2 copies on 0 and 1 lack the flag and stay open.
    if (::pipe2(toEngine, O_CLOEXEC) != 0) {
        Fail("pipe", errno);
    }
    if (::pipe2(fromEngine, O_CLOEXEC) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(toEngine[0]);
        ::close(toEngine[1]);
        Fail("pipe", error);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toEngine[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromEngine[1], STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so the child gets the default action back.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv{const_cast<char*>(path.c_str()), nullptr};
    const int spawned =
        ::posix_spawn(&pid_, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(toEngine[0]);
    ::close(fromEngine[1]);
    input_ = toEngine[1];
    output_ = fromEngine[0];
    // posix_spawn returns its error number. A constructor that throws runs no destructor, so the
    // pipe ends are closed here.
    if (spawned != 0) {
        pid_ = -1;
        CloseFd(input_);
        CloseFd(output_);
        Fail("cannot start " + path, spawned);
    }
    ::fcntl(input_, F_SETFL, O_NONBLOCK);
    ::fcntl(output_, F_SETFL, O_NONBLOCK);
    // This descriptor turns readable when the process ends, which lets WaitExit poll with a time
    // limit.
    pidFd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

EngineProcess::~EngineProcess() {
    CloseFd(input_);
    CloseFd(output_);
    if (pid_ > 0 && !status_) {
        Kill();
    }
    CloseFd(pidFd_);
}

// Does one poll and at most one read. True means only that looking again is worthwhile, as after
// EAGAIN; false covers a timeout, a failed poll and the end of output.
bool EngineProcess::Fill(Clock::time_point deadline) {
    if (outputEnded_) {
        return false;
    }
    pollfd watch{output_, POLLIN, 0};
    const int ready = ::poll(&watch, 1, MillisecondsLeft(deadline));
    if (ready <= 0) {
        return false;
    }
    char buffer[4096];
    const ssize_t got = ::read(output_, buffer, sizeof buffer);
    if (got > 0) {
        pending_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
        outputEnded_ = true;
        return false;
    }
    return true;
}

bool EngineProcess::Write(std::string_view bytes, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!bytes.empty()) {
        if (input_ < 0) {
            return false;
        }
        pollfd watch[2] = {{input_, POLLOUT, 0}, {output_, POLLIN, 0}};
        // After the end of output the pipe would report POLLHUP on every poll, so it is no longer
        // watched.
        const nfds_t count = outputEnded_ ? 1 : 2;
        if (::poll(watch, count, MillisecondsLeft(deadline)) <= 0) {
            return false;
        }
        if (count == 2 && (watch[1].revents & (POLLIN | POLLHUP)) != 0) {
            Fill(Clock::now());
        }
        if ((watch[0].revents & (POLLERR | POLLHUP)) != 0) {
            return false;
        }
        if ((watch[0].revents & POLLOUT) != 0) {
            const ssize_t put = ::write(input_, bytes.data(), bytes.size());
            if (put > 0) {
                // A pipe may take only part: of 10 bytes with 4 written, 6 go round again.
                bytes.remove_prefix(static_cast<std::size_t>(put));
            } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
                return false;
            }
        }
    }
    return true;
}

std::optional<std::string> EngineProcess::ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const std::size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return line;
        }
        // Fill can return false early, when the time left rounds to 0 or a signal interrupts poll,
        // so only the end of output or a passed deadline gives up. An unfinished line stays in
        // pending_.
        if (!Fill(deadline) && (outputEnded_ || Clock::now() >= deadline)) {
            return std::nullopt;
        }
    }
}

std::optional<std::string> EngineProcess::ReadToEnd(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!outputEnded_) {
        if (!Fill(deadline) && !outputEnded_ && Clock::now() >= deadline) {
            return std::nullopt;
        }
    }
    // Includes output that ReadLine had not taken, and leaves pending_ empty.
    return std::exchange(pending_, {});
}

void EngineProcess::CloseInput() {
    CloseFd(input_);
}

std::optional<int> EngineProcess::WaitExit(std::chrono::milliseconds timeout) {
    if (!status_) {
        pollfd watch{pidFd_, POLLIN, 0};
        // Without a pidfd there is no bounded wait, so the child is killed as on a timeout.
        if (pidFd_ < 0 || ::poll(&watch, 1, static_cast<int>(timeout.count())) <= 0) {
            Kill();
            return std::nullopt;
        }
        int status = 0;
        if (::waitpid(pid_, &status, 0) != pid_) {
            return std::nullopt;
        }
        status_ = status;
    }
    if (!WIFEXITED(*status_)) {
        return std::nullopt;
    }
    return WEXITSTATUS(*status_);
}

void EngineProcess::Kill() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Keeps the destructor from signalling a pid that may belong to another process once the child
    // is reaped.
    status_ = status;
}

}  // namespace gomoku::engine::testing
