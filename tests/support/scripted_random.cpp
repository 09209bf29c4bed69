#include "support/scripted_random.h"

#include <stdexcept>

namespace gomoku::testing {

// Serves the list first, then then_; running out without one throws and leaves the count
// unchanged.
int ScriptedRandom::Draw() {
    if (next_ < draws_.size()) {
        ++consumed_;
        return draws_[next_++];
    }
    if (then_ == nullptr) {
        throw std::logic_error("ScriptedRandom ran out of draws");
    }
    ++consumed_;
    return then_->Draw();
}

void ScriptedRandom::Restart() {
    // Only the list rewinds: then_ is not reset, so its later draws continue from where it stood.
    next_ = 0;
    consumed_ = 0;
}

std::vector<int> DrawsOf(std::uint64_t seed, std::size_t count) {
    SeededRandom random(seed);
    std::vector<int> draws(count);
    for (int& d : draws) {
        d = random.Draw();
    }
    return draws;
}

}  // namespace gomoku::testing
