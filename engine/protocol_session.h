#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/board.h"
#include "game/game_state.h"
#include "game/random_source.h"

namespace gomoku::engine {

// What the manager told us about the match through INFO; the engine answers at once whatever
// the limits, so they are kept only to be reported.
struct MatchInfo {
    std::optional<std::int64_t> TimeoutTurn;
    std::optional<std::int64_t> TimeoutMatch;
    std::optional<std::int64_t> TimeLeft;
    std::optional<std::int64_t> Rule;
};

// A BOARD block being read: the position it will set at DONE.
struct PendingBoard {
    Board board;
    std::optional<std::string> error;  // the first reason to reject the block
    int lines = 0;
};

// One engine's side of the Gomocup protocol: each input line in, the reply lines out. Own
// stones are 2 and the opponent's 1, as ComputerMove sees them. A rejected command leaves the
// position exactly as it was.
class ProtocolSession {
  public:
    using Replies = std::vector<std::string>;

    // random must outlive the session.
    explicit ProtocolSession(RandomSource& random) : random_(random) {}

    // One line without its line end.
    Replies HandleLine(std::string_view line);
    // A line that the reader had to cut.
    Replies HandleOverlongLine();
    Replies HandleEndOfInput();

    // After END or end of input nothing more is read.
    bool Finished() const { return finished_; }
    bool Started() const { return started_; }
    bool InBoardBlock() const { return boardBlock_.has_value(); }
    const Board& Position() const { return state_.Board; }
    const MatchInfo& Info() const { return info_; }

  private:
    void Dispatch(std::string_view word, std::string_view args, Replies& out);
    bool RequireStarted(std::string_view word, Replies& out) const;
    std::optional<Point> CellArgument(std::string_view word, std::string_view args,
                                      Replies& out) const;
    void Start(std::string_view args, Replies& out);
    void RectStart(std::string_view args, Replies& out);
    void Begin(Replies& out);
    void Turn(std::string_view args, Replies& out);
    void TakeBack(std::string_view args, Replies& out);
    void OpenBoardBlock(std::string_view args);
    void AddBoardLine(std::string_view line);
    void CloseBoardBlock(std::string_view args, Replies& out);
    void SetInfo(std::string_view args, Replies& out);
    void Move(Replies& out);

    RandomSource& random_;
    GameState state_;
    MatchInfo info_;
    std::optional<PendingBoard> boardBlock_;
    bool started_ = false;
    bool finished_ = false;
    bool ruleMessageSent_ = false;
};

}  // namespace gomoku::engine
