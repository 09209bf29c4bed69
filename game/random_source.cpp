#include "game/random_source.h"

#include <chrono>
#include <limits>

namespace gomoku {

SeededRandom SeededRandom::FromClock() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count() ^
                     std::chrono::system_clock::now().time_since_epoch().count();
    return SeededRandom(static_cast<std::uint64_t>(now));
}

int SeededRandom::Draw() {
    // Rejection keeps the ten values exactly uniform and the same on every standard library.
    constexpr std::uint64_t kLimit =
        std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % 10;
    std::uint64_t value = engine_();
    while (value >= kLimit) {
        value = engine_();
    }
    return static_cast<int>(value % 10);
}

}  // namespace gomoku
