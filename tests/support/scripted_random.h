#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "game/random_source.h"

namespace gomoku::testing {

// Hands out a fixed list of draws, then those of another source if it was given one; without
// one, asking for more fails the test loudly. Counts every draw it hands out.
class ScriptedRandom final : public RandomSource {
  public:
    ScriptedRandom(std::initializer_list<int> draws) : draws_(draws) {}
    explicit ScriptedRandom(std::vector<int> draws, RandomSource* then = nullptr)
        : draws_(std::move(draws)), then_(then) {}

    int Draw() override;
    std::size_t Consumed() const { return consumed_; }
    // From the first draw of the list again.
    void Restart();

  private:
    std::vector<int> draws_;
    RandomSource* then_ = nullptr;
    std::size_t next_ = 0;
    std::size_t consumed_ = 0;
};

// The first count draws of SeededRandom(seed).
std::vector<int> DrawsOf(std::uint64_t seed, std::size_t count);

}  // namespace gomoku::testing
