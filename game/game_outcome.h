#pragma once

#include <cstdint>

#include "game/five_in_row.h"

namespace gomoku {

// How a game stands: open, won by the side of a five, or drawn on a full board.
struct GameOutcome {
    enum class Kind : std::uint8_t { Open, Won, Drawn };

    Kind State = Kind::Open;
    FoundFive Five{};  // when won: the winning five, its Value the winner's colour

    friend bool operator==(const GameOutcome&, const GameOutcome&) = default;
};

}  // namespace gomoku
