#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace gomoku::app {

// Made before the application object and kept until after it. Once the event loop has ended,
// Closed(status) gives the rest of the teardown a few seconds, then ends the process with that
// status: Qt 6.4's Wayland client now and then deadlocks as it takes its connection down (its
// event thread waits in wl_display_read_events for a read of the main thread, which meanwhile
// waits in the destructor that joins it), and a game its player has closed must end.
class ExitGuard {
  public:
    explicit ExitGuard(std::chrono::milliseconds grace = std::chrono::seconds(5));
    ~ExitGuard();
    ExitGuard(const ExitGuard&) = delete;
    ExitGuard& operator=(const ExitGuard&) = delete;

    void Closed(int status);

  private:
    const std::chrono::milliseconds grace_;
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread watch_;
};

}  // namespace gomoku::app
