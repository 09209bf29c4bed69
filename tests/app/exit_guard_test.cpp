// The guard over the program's teardown, in child processes: one whose teardown never ends, one
// whose teardown ends by itself. Each child is killed by an alarm after 20 s at most, which
// the expected exit codes then do not match.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "app/exit_guard.h"

namespace {

using namespace std::chrono_literals;
using gomoku::app::ExitGuard;

TEST(ExitGuardTest, EndsATeardownThatHangsWithTheLoopsStatus) {
    EXPECT_EXIT(
        [] {
            alarm(20);
            ExitGuard guard(50ms);
            guard.Closed(7);
            for (;;) {
                pause();
            }
        }(),
        testing::ExitedWithCode(7), "");
}

TEST(ExitGuardTest, LeavesATeardownThatEndsToItself) {
    // The grace is longer than the alarm: a guard that kept waiting would be killed.
    EXPECT_EXIT(
        [] {
            alarm(20);
            {
                ExitGuard guard(60s);
                guard.Closed(7);
            }
            std::exit(3);
        }(),
        testing::ExitedWithCode(3), "");
}

}  // namespace
