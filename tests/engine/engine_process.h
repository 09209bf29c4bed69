#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace gomoku::engine::testing {

// The program the tests talk to: GOMOKU_ENGINE when it is set, else the one of this build.
std::string EngineUnderTest();

// One engine program on the far side of two pipes. Every wait is bounded: a hung or crashed
// engine shows up as a missing line or exit status, never as a hung test.
class EngineProcess {
  public:
    static constexpr std::chrono::milliseconds DefaultTimeout{10000};

    // Starts the program; throws std::runtime_error when it cannot.
    explicit EngineProcess(const std::string& path);
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    // Writes all of bytes, reading the engine's output meanwhile so that neither side blocks.
    // False if the engine stopped reading or the time ran out.
    bool Write(std::string_view bytes, std::chrono::milliseconds timeout = DefaultTimeout);
    bool WriteLine(std::string_view line) { return Write(std::string(line) + "\n"); }
    // The next output line without its line end; nothing at end of output or on timeout.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = DefaultTimeout);
    // Everything the engine writes until it closes its output.
    std::optional<std::string> ReadToEnd(std::chrono::milliseconds timeout = DefaultTimeout);
    void CloseInput();
    // The exit status, or nothing if the engine did not exit in time (it is killed then) or
    // was ended by a signal.
    std::optional<int> WaitExit(std::chrono::milliseconds timeout = DefaultTimeout);

  private:
    bool Fill(std::chrono::steady_clock::time_point deadline);
    void Kill();

    pid_t pid_ = -1;
    int pidFd_ = -1;
    int input_ = -1;   // the engine's standard input
    int output_ = -1;  // the engine's standard output
    bool outputEnded_ = false;
    std::string pending_;
    std::optional<int> status_;
};

}  // namespace gomoku::engine::testing
