#pragma once

#include <cstddef>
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

// A block of lines up to DONE being read: BOARD, SWAP2BOARD, or the lines that follow a command
// the engine does not know.
struct PendingBlock {
    enum class Kind {
        Board,    // its lines are the stones of the position to set
        SwapTwo,  // read only to be refused
        Unknown,  // only lines of numbers belong to it
    };

    Kind kind = Kind::Board;
    std::string command;
    Board board;                       // what a BOARD block will set at DONE
    std::optional<std::string> error;  // the first reason to reject the block
    std::size_t lines = 0;             // counted up to the session's limit, then no further
    bool answered = false;             // its one reply is out; the rest is read without a word
};

// One engine's side of the Gomocup protocol: each input line in, the reply lines out. Own
// stones are 2 and the opponent's 1, as ComputerMove sees them. A rejected command leaves the
// position exactly as it was.
class ProtocolSession {
  public:
    using Replies = std::vector<std::string>;

    // More lines than the board has cells cannot be a position.
    static constexpr std::size_t DefaultMaxBlockLines = BoardSize * BoardSize;

    // random must outlive the session. A block longer than maxBlockLines is refused at once.
    explicit ProtocolSession(RandomSource& random, std::size_t maxBlockLines = DefaultMaxBlockLines)
        : random_(random), maxBlockLines_(maxBlockLines) {}

    // One line without its line end.
    Replies HandleLine(std::string_view line);
    // A line that the reader had to cut.
    Replies HandleOverlongLine();
    // The bulk of an open BOARD block straight from the input: the complete lines at the start of
    // input that each hold a good stone in its plain form ("9,10,1"), taken as HandleLine takes
    // them. Returns the count of bytes taken, whole lines with their line ends; the first line
    // not taken is left for HandleLine.
    std::size_t TakePlainStones(std::string_view input);
    Replies HandleEndOfInput();

    // After END or end of input nothing more is read.
    bool Finished() const { return finished_; }
    bool Started() const { return started_; }
    bool InBlock() const { return block_.has_value(); }
    const Board& Position() const { return state_.Board; }
    const MatchInfo& Info() const { return info_; }

  private:
    void Dispatch(std::string_view word, std::string_view args, Replies& out);
    bool RequireStarted(std::string_view word, Replies& out) const;
    std::optional<Point> CellArgument(std::string_view word, std::string_view args,
                                      Replies& out) const;
    void Start(std::string_view args, Replies& out);
    void RectStart(std::string_view args, Replies& out);
    void NewGame(Replies& out);
    void TellRule(Replies& out);
    void Begin(Replies& out);
    void Turn(std::string_view args, Replies& out);
    void TakeBack(std::string_view args, Replies& out);
    void OpenBoardBlock(std::string_view args);
    bool TakeBlockLine(std::string_view line, Replies& out);
    bool TakesPlainStones() const;
    bool SetPlainStone(std::string_view line);
    bool CountBlockLine(Replies& out);
    void AddBoardLine(std::string_view line);
    void CloseBlock(std::string_view args, Replies& out);
    void SetInfo(std::string_view args, Replies& out);
    void Move(Replies& out);

    RandomSource& random_;
    GameState state_;
    MatchInfo info_;
    std::size_t maxBlockLines_;
    std::optional<PendingBlock> block_;
    bool started_ = false;
    bool finished_ = false;
    std::optional<std::int64_t> ruleTold_;  // the rule this game has been told it is not played by
};

}  // namespace gomoku::engine
