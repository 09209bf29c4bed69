#pragma once

#include <cstdint>
#include <optional>

#include "game/computer_player.h"
#include "game/five_in_row.h"
#include "game/game_state.h"
#include "game/game_view.h"
#include "game/random_source.h"

namespace gomoku {

// Exchanges the colours of every stone, so that the computer player can play black.
void SwapSides(Board& board);

// A game from its start to its end: the user's clicks, the computer's answers, the lock and
// the blink, and automatic play. Every change of the board is followed by a redraw on view;
// the view hears of every stone placed and of every change of the outcome.
class Game {
  public:
    // All three must outlive the game.
    Game(GameView& view, RandomSource& random, ComputerPlayer& player)
        : view_(view), random_(random), player_(player) {}

    GameState& State() { return state_; }
    const GameState& State() const { return state_; }

    // An empty board, unlocked, the blink stopped and shown.
    void NewGame();
    // A new game with the user to move.
    void UserFirst() { NewGame(); }
    // A new game that opens with one computer stone in the central block.
    void ComputerFirst();
    // The user plays on a cell, by a click or a key. A cell off the board throws RangeError
    // after the first redraw, with the game unchanged.
    void UserMove(Point cell);
    // A mouse button went down at (x, y) of the board's client area: the move on the cell
    // under it, as the game reads a click.
    void UserMove(std::int32_t x, std::int32_t y);
    // One tick of the blink timer: the winning five hides and shows by turns.
    void BlinkTick();
    // The computer plays both colours until one has five, or the board is full.
    void AutoPlay();

    // Looks for a five; when one is found, announces the winner if asked, then records it.
    bool CheckFive(bool Announce);

  private:
    // Announces the five if asked, then records it; false when there is none.
    bool Conclude(const std::optional<FoundFive>& five, bool announce);
    Point CentreCell();
    void EndWithFive();
    void EndInDraw(bool announce);

    GameState state_;
    GameView& view_;
    RandomSource& random_;
    ComputerPlayer& player_;
};

}  // namespace gomoku
