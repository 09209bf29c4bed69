/*
 * Runs a watchdog thread from Closed until the destructor, which sets done_ to call it off; if
 * grace_ passes first, the thread ends the process.
 */
#include "app/exit_guard.h"

#include <cstdlib>
#include <system_error>

namespace gomoku::app {

ExitGuard::ExitGuard(std::chrono::milliseconds grace) : grace_(grace) {}

ExitGuard::~ExitGuard() {
    if (!watch_.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    finished_.notify_one();
    watch_.join();
}

void ExitGuard::Closed(int status) {
    if (watch_.joinable()) {
        return;
    }
    try {
        watch_ = std::thread([this, status] {
            std::unique_lock lock(mutex_);
            if (!finished_.wait_for(lock, grace_, [this] { return done_; })) {
                // _Exit runs no destructors or atexit handlers, which could wait on the same stuck
                // teardown.
                std::_Exit(status);
            }
        });
    } catch (const std::system_error&) {
        // No thread to spare: the teardown runs unguarded, as it would anyway.
    }
}

}  // namespace gomoku::app
