#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/board.h"

namespace gomoku {

// A run of two or three adjacent stones, named by its start cell and direction code.
struct RunEntry {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::uint8_t Dir = NoDir;  // 0 marks a free slot

    friend bool operator==(const RunEntry&, const RunEntry&) = default;
};

// A fixed list of 1001 slots: the used ones first, then free ones. A full list drops what comes.
class RunList {
  public:
    static constexpr std::size_t Capacity = 1001;

    void Clear();
    void Append(Point start, std::uint8_t dir);

    std::size_t size() const { return size_; }
    const RunEntry* begin() const { return slots_.data(); }
    const RunEntry* end() const { return slots_.data() + size_; }
    const std::array<RunEntry, Capacity>& Slots() const { return slots_; }

    friend bool operator==(const RunList& a, const RunList& b);

  private:
    std::array<RunEntry, Capacity> slots_{};
    std::size_t size_ = 0;  // the first free slot
};

// The computer player's working lists for one move: its pairs and threes, the user's threes.
struct RunCatalogue {
    RunList PairRuns;
    RunList TripleRuns;
    RunList UserTripleRuns;

    void Clear();
    // Kind 2 goes to PairRuns, kind 3 to TripleRuns; any other kind does nothing.
    void AddRun(std::uint8_t kind, Point start, std::uint8_t dir);
    // Kind 3 goes to UserTripleRuns; any other kind does nothing.
    void AddUserRun(std::uint8_t kind, Point start, std::uint8_t dir);
    // One pass over the board, column by column, directions 1 to 4 at each stone.
    void Collect(const Board& board);

    friend bool operator==(const RunCatalogue&, const RunCatalogue&) = default;
};

}  // namespace gomoku
