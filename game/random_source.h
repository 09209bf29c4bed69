#pragma once

#include <cstdint>
#include <random>

namespace gomoku {

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // A uniform whole number from 0 to 9.
    virtual int Draw() = 0;
};

// The program's generator. Seeded explicitly, or from the clock through the named constructor,
// so that no deterministic path picks up a clock seed by accident.
class SeededRandom final : public RandomSource {
  public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
    static SeededRandom FromClock();

    int Draw() override;

  private:
    std::mt19937_64 engine_;
};

}  // namespace gomoku
