#include "game/game.h"

#include <cstdint>

#include "game/cell_pixels.h"
#include "game/five_in_row.h"
#include "game/texts.h"

namespace gomoku {

void SwapSides(Board& board) {
    board.ExchangeStones();
}

void Game::NewGame() {
    state_.GameOver = 0;
    state_.Board.Clear();
    view_.StopBlinkTimer();
    state_.BlinkHidden = 0;
    view_.OutcomeChanged({});
    view_.Redraw();
}

Point Game::CentreCell() {
    const int x = 5 + random_.Draw();
    const int y = 5 + random_.Draw();
    return {x, y};
}

void Game::ComputerFirst() {
    NewGame();
    const Point p = CentreCell();
    state_.Board[p.X][p.Y] = ComputerStone;
    view_.StonePlaced(p, ComputerStone);
    view_.Redraw();
}

bool Game::CheckFive(bool Announce) {
    return Conclude(FindFive(state_.Board), Announce);
}

bool Game::Conclude(const std::optional<FoundFive>& five, bool announce) {
    if (!five) {
        return false;
    }
    if (announce) {
        view_.Announce(five->Value == UserStone ? UserWinsText : ComputerWinsText);
    }
    RecordFive(state_, *five);
    return true;
}

void Game::EndWithFive() {
    state_.GameOver = 1;
    view_.OutcomeChanged(
        {GameOutcome::Kind::Won, {state_.Winner, state_.WinX, state_.WinY, state_.WinDir}});
    view_.StartBlinkTimer();
}

// A full board without a five: locked, and no blink, as the record names no five of this board.
void Game::EndInDraw(bool announce) {
    if (announce) {
        view_.Announce(DrawText);
    }
    state_.GameOver = 1;
    view_.OutcomeChanged({GameOutcome::Kind::Drawn, {}});
}

void Game::UserMove(std::int32_t x, std::int32_t y) {
    UserMove(CellAt(x, y));
}

void Game::UserMove(Point cell) {
    if (state_.GameOver != 0) {
        return;
    }
    view_.Redraw();
    std::uint8_t& stone = state_.Board[cell.X][cell.Y];
    if (stone != Empty) {
        return;
    }
    stone = UserStone;
    view_.StonePlaced(cell, UserStone);
    view_.Redraw();
    // The whole board here, as it may have been set from outside since the last check.
    if (CheckFive(true)) {
        EndWithFive();
        return;
    }
    const std::optional<Point> answer = player_.ComputerMove(state_, random_);
    if (!answer) {
        EndInDraw(true);
        return;
    }
    const Point a = *answer;
    view_.StonePlaced(a, ComputerStone);
    view_.Redraw();
    // The check just made found no five, and the player changed only its own cell.
    if (Conclude(FindFiveThrough(state_.Board, a, state_.Board[a.X][a.Y]), true)) {
        EndWithFive();
    } else if (state_.Board.IsFull()) {
        EndInDraw(true);
    }
}

void Game::BlinkTick() {
    CheckFive(false);
    const std::uint8_t shown = state_.Winner == UserStone ? UserStone : ComputerStone;
    if (state_.BlinkHidden != 0) {
        state_.BlinkHidden = 0;
        PaintLine(state_, shown);
    } else {
        state_.BlinkHidden = 1;
        PaintLine(state_, Empty);
    }
    view_.Redraw();
}

// Each check after a stone reads only the lines through it: the game starts on an empty board
// and goes on only while the check before found nothing, and the player changes no cell but the
// one it returns.
void Game::AutoPlay() {
    NewGame();
    Point last = CentreCell();
    state_.Board[last.X][last.Y] = UserStone;
    view_.StonePlaced(last, UserStone);
    for (;;) {
        if (CheckFiveThrough(state_, last)) {
            break;
        }
        view_.Redraw();
        const std::optional<Point> white = player_.ComputerMove(state_, random_);
        if (!white) {
            EndInDraw(false);
            return;
        }
        view_.StonePlaced(*white, ComputerStone);
        view_.Redraw();
        if (CheckFiveThrough(state_, *white)) {
            break;
        }
        SwapSides(state_.Board);
        const std::optional<Point> black = player_.ComputerMove(state_, random_);
        SwapSides(state_.Board);
        if (!black) {
            EndInDraw(false);
            return;
        }
        last = *black;
        view_.StonePlaced(last, UserStone);
    }
    EndWithFive();
}

}  // namespace gomoku
