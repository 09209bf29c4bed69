#pragma once

#include <cstdint>

#include "game/board.h"

namespace gomoku {

// The board and the record beside it. WinX, WinY, WinDir and Winner are written together and
// only when a five is found; nothing resets them, so they may name a five of an earlier game
// or of a trial stone that was taken back.
struct GameState {
    gomoku::Board Board;
    std::uint8_t BlinkHidden = 0;  // 1 while the winning five's cells hold 0
    std::int32_t WinX = 0;         // start cell of the last five found
    std::int32_t WinY = 0;
    std::uint8_t WinDir = NoDir;
    std::uint8_t Winner = Empty;  // the stone value of that five
    std::uint8_t GameOver = 0;    // 1 while the board takes no moves from the user

    friend bool operator==(const GameState&, const GameState&) = default;
};

}  // namespace gomoku
