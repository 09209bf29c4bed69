#include "engine/protocol_session.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "ai/computer_move.h"
#include "engine/engine_info.h"
#include "engine/protocol_text.h"

namespace gomoku::engine {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string Error(std::string_view word, std::string_view message) {
    return "ERROR " + std::string(word) + ": " + std::string(message);
}

// A BOARD owner as a cell value: 1 is ours; 2 the opponent's, and so is 3, the stones of a
// finished line in continuous play.
std::uint8_t StoneOf(std::int64_t owner) {
    return owner == 1 ? ComputerStone : UserStone;
}

// What stands against a stone of a block.
enum class StoneFault { None, OffBoard, Owner, Taken };

// The one check of a block's stone: its cell on the board and still empty, its owner one of the
// three. The stone goes into the block's board only when nothing stands against it.
StoneFault PlaceStone(Board& board, std::int64_t x, std::int64_t y, std::int64_t owner) {
    if (x < 0 || x >= BoardSize || y < 0 || y >= BoardSize) {
        return StoneFault::OffBoard;
    }
    if (owner < 1 || owner > 3) {
        return StoneFault::Owner;
    }
    std::uint8_t& value = board[static_cast<int>(x)][static_cast<int>(y)];
    if (value != Empty) {
        return StoneFault::Taken;
    }
    value = StoneOf(owner);
    return StoneFault::None;
}

bool IsEmptyBoard(const Board& board) {
    return board.CountStones(Empty) == BoardSize * BoardSize;
}

}  // namespace

ProtocolSession::Replies ProtocolSession::HandleLine(std::string_view raw) {
    Replies out;
    if (block_ && SetPlainStone(raw)) {
        return out;
    }
    const std::string_view line = Trim(raw);
    if (finished_ || line.empty()) {
        return out;
    }
    if (block_ && TakeBlockLine(line, out)) {
        return out;
    }
    const std::size_t space = line.find_first_of(kBlanks);
    const std::string_view word = line.substr(0, space);
    const std::string_view args =
        space == std::string_view::npos ? std::string_view{} : Trim(line.substr(space));

    if (block_) {
        // Any line but DONE that the block does not take means the manager has moved on without
        // finishing it: the block is dropped without a word, so that the line that follows gets
        // the only reply.
        if (word == "DONE") {
            CloseBlock(args, out);
            return out;
        }
        block_.reset();
    }
    Dispatch(word, args, out);
    return out;
}

// The lines of a BOARD or SWAP2BOARD block are numbers, good or bad, up to the next word. After
// a command the engine does not know only lines that are plainly stones are taken for its block:
// anything else is read as a line of its own and gets its own reply.
bool ProtocolSession::TakeBlockLine(std::string_view line, Replies& out) {
    const PendingBlock::Kind kind = block_->kind;
    if (IsLetter(line.front()) || (kind == PendingBlock::Kind::Unknown && !IsNumberLine(line))) {
        return false;
    }
    if (CountBlockLine(out) && kind == PendingBlock::Kind::Board && !block_->error) {
        AddBoardLine(line);
    }
    return true;
}

ProtocolSession::Replies ProtocolSession::HandleOverlongLine() {
    Replies out;
    if (finished_) {
        return out;
    }
    const std::string message = "line too long; ignored";
    if (block_ && block_->kind != PendingBlock::Kind::Unknown) {
        if (CountBlockLine(out) && !block_->error) {
            block_->error = message;
        }
        return out;
    }
    // It cannot be a line of numbers, so it ends an unknown command's block.
    block_.reset();
    out.push_back("ERROR " + message);
    return out;
}

ProtocolSession::Replies ProtocolSession::HandleEndOfInput() {
    Replies out;
    if (finished_) {
        return out;
    }
    finished_ = true;
    if (block_ && !block_->answered) {
        out.push_back(Error(block_->command, "input ended before DONE; the position is unchanged"));
    }
    block_.reset();
    return out;
}

void ProtocolSession::Dispatch(std::string_view word, std::string_view args, Replies& out) {
    if (word == "END") {
        finished_ = true;
    } else if (word == "ABOUT") {
        if (!args.empty()) {
            out.push_back(Error(word, "takes no arguments"));
            return;
        }
        out.push_back("name=\"" + std::string(EngineName) + "\", version=\"" +
                      std::string(EngineVersion) + "\", author=\"" + std::string(EngineAuthor) +
                      "\", country=\"" + std::string(EngineCountry) + "\"");
    } else if (word == "INFO") {
        SetInfo(args, out);
    } else if (word == "START") {
        Start(args, out);
    } else if (word == "RECTSTART") {
        RectStart(args, out);
    } else if (word == "BOARD") {
        OpenBoardBlock(args);
    } else if (word == "SWAP2BOARD") {
        // The opening stones are read to DONE and refused there in one line.
        block_.emplace();
        block_->kind = PendingBlock::Kind::SwapTwo;
        block_->command = word;
        block_->error = "swap2 is not supported";
    } else if (word == "BEGIN" || word == "RESTART") {
        if (!RequireStarted(word, out)) {
            return;
        }
        if (!args.empty()) {
            out.push_back(Error(word, "takes no arguments"));
        } else if (word == "RESTART") {
            NewGame(out);
        } else {
            Begin(out);
        }
    } else if (word == "TURN") {
        Turn(args, out);
    } else if (word == "TAKEBACK") {
        TakeBack(args, out);
    } else if (word == "DONE") {
        out.push_back(Error(word, "no BOARD block is open"));
    } else {
        // Lines of numbers straight after it belong to it, up to a DONE: an unknown block gets
        // this one reply in all. The reply cannot wait for the DONE, which a one-line command
        // never sends.
        out.push_back("UNKNOWN command " + Quote(word));
        block_.emplace();
        block_->kind = PendingBlock::Kind::Unknown;
        block_->command = word;
        block_->answered = true;
    }
}

bool ProtocolSession::RequireStarted(std::string_view word, Replies& out) const {
    if (!started_) {
        out.push_back(Error(word, "no game started; send START 20 first"));
    }
    return started_;
}

// The cell named by the arguments of a command that needs a game; an ERROR reply otherwise.
std::optional<Point> ProtocolSession::CellArgument(std::string_view word, std::string_view args,
                                                   Replies& out) const {
    if (!RequireStarted(word, out)) {
        return std::nullopt;
    }
    std::string error;
    const std::optional<Point> cell = ParseCell(args, error);
    if (!cell) {
        out.push_back(Error(word, error));
    }
    return cell;
}

void ProtocolSession::Start(std::string_view args, Replies& out) {
    std::string error;
    const std::optional<std::int64_t> size = ParseInteger(args, error);
    if (!size) {
        out.push_back(Error("START", error + "; expected START 20"));
        return;
    }
    if (*size != BoardSize) {
        out.push_back(Error(
            "START", "unsupported board size " + std::to_string(*size) + "; only 20 is supported"));
        return;
    }
    NewGame(out);
}

void ProtocolSession::RectStart(std::string_view args, Replies& out) {
    std::string error;
    const auto size = ParseNumbers<2>(args, "RECTSTART 20,20", error);
    if (!size) {
        out.push_back(Error("RECTSTART", error));
        return;
    }
    if ((*size)[0] != BoardSize || (*size)[1] != BoardSize) {
        out.push_back(Error("RECTSTART", "unsupported board size " +
                                             CellText((*size)[0], (*size)[1]) +
                                             "; only 20,20 is supported"));
        return;
    }
    NewGame(out);
}

void ProtocolSession::NewGame(Replies& out) {
    state_.Board.Clear();
    started_ = true;
    ruleTold_.reset();
    TellRule(out);
    out.push_back("OK");
}

// Once in each game, and again if the rule changes: the engine plays free-style whatever it is
// told, and says so.
void ProtocolSession::TellRule(Replies& out) {
    if (!started_ || info_.Rule.value_or(0) == 0 || ruleTold_ == info_.Rule) {
        return;
    }
    ruleTold_ = info_.Rule;
    out.push_back("MESSAGE " + std::string(EngineName) +
                  " plays free-style only: five or more in a row wins; rule " +
                  std::to_string(*info_.Rule) + " is played as free-style");
}

void ProtocolSession::Begin(Replies& out) {
    if (!IsEmptyBoard(state_.Board)) {
        out.push_back(Error("BEGIN", "the engine opens only on an empty board"));
        return;
    }
    Move(out);
}

void ProtocolSession::Turn(std::string_view args, Replies& out) {
    const std::optional<Point> cell = CellArgument("TURN", args, out);
    if (!cell) {
        return;
    }
    std::uint8_t& value = state_.Board[cell->X][cell->Y];
    if (value != Empty) {
        out.push_back(Error("TURN", "cell " + CellText(cell->X, cell->Y) + " is already taken"));
        return;
    }
    value = UserStone;
    Move(out);
}

void ProtocolSession::TakeBack(std::string_view args, Replies& out) {
    const std::optional<Point> cell = CellArgument("TAKEBACK", args, out);
    if (!cell) {
        return;
    }
    std::uint8_t& value = state_.Board[cell->X][cell->Y];
    if (value == Empty) {
        out.push_back(Error("TAKEBACK", "cell " + CellText(cell->X, cell->Y) + " is empty"));
        return;
    }
    value = Empty;
    out.push_back("OK");
}

void ProtocolSession::OpenBoardBlock(std::string_view args) {
    // The block is read to its DONE even when it cannot be used, so that its lines are not
    // taken for commands; the one ERROR comes at DONE.
    block_.emplace();
    block_->command = "BOARD";
    if (!started_) {
        block_->error = "no game started; send START 20 first";
    } else if (!args.empty()) {
        block_->error = "BOARD takes no arguments";
    }
}

// One more line of the open block; false when the line is not to be read, as the block has had
// its reply. The line past the limit gets that reply at once, and nothing is counted after it.
bool ProtocolSession::CountBlockLine(Replies& out) {
    PendingBlock& block = *block_;
    if (block.answered) {
        return false;
    }
    if (block.lines == maxBlockLines_) {
        block.answered = true;
        out.push_back(Error(block.command, "more than " + std::to_string(maxBlockLines_) +
                                               " lines; the block is dropped up to its DONE and "
                                               "the position is unchanged"));
        return false;
    }
    ++block.lines;
    return true;
}

// While the open block is a BOARD block with no error and room for another line, a good stone
// in its plain form is set at once. Anything else is left to the full reading of the line, which
// also finds the reason when it is wrong.
bool ProtocolSession::TakesPlainStones() const {
    return block_ && block_->kind == PendingBlock::Kind::Board && !block_->error &&
           !block_->answered && block_->lines < maxBlockLines_;
}

bool ProtocolSession::SetPlainStone(std::string_view line) {
    const char* const end = line.data() + line.size();
    PlainStone stone;
    if (!TakesPlainStones() || ParsePlainStone(line.data(), end, stone) != end ||
        PlaceStone(block_->board, stone.x, stone.y, stone.owner) != StoneFault::None) {
        return false;
    }
    ++block_->lines;
    return true;
}

std::size_t ProtocolSession::TakePlainStones(std::string_view input) {
    if (!TakesPlainStones()) {
        return 0;
    }
    PendingBlock& block = *block_;
    const char* const first = input.data();
    const char* const end = first + input.size();
    const char* at = first;
    PlainStone stone;
    while (block.lines < maxBlockLines_) {
        const char* const lineEnd = ParsePlainStone(at, end, stone);
        if (lineEnd == nullptr || lineEnd == end) {
            break;
        }
        // A CR last in the input may yet be followed by its LF: that line is left to the reader.
        const bool ended = *lineEnd == '\n' || (*lineEnd == '\r' && lineEnd + 1 != end);
        if (!ended || PlaceStone(block.board, stone.x, stone.y, stone.owner) != StoneFault::None) {
            break;
        }
        ++block.lines;
        at = lineEnd + 1;
        if (*lineEnd == '\r' && *at == '\n') {
            ++at;
        }
    }
    return static_cast<std::size_t>(at - first);
}

void ProtocolSession::AddBoardLine(std::string_view line) {
    PendingBlock& block = *block_;
    std::string error;
    if (const auto numbers = ParseNumbers<3>(line, "X,Y,F", error)) {
        const auto [x, y, owner] = *numbers;
        switch (PlaceStone(block.board, x, y, owner)) {
            case StoneFault::None:
                return;
            case StoneFault::OffBoard:
                error = OffBoardText(x, y);
                break;
            case StoneFault::Owner:
                error = "stone owner " + std::to_string(owner) + " is not 1, 2 or 3";
                break;
            case StoneFault::Taken:
                error = "cell " + CellText(x, y) + " is given twice";
                break;
        }
    }
    block.error = "line " + std::to_string(block.lines) + ": " + error;
}

void ProtocolSession::CloseBlock(std::string_view args, Replies& out) {
    PendingBlock block = std::move(*block_);
    block_.reset();
    if (block.answered) {
        return;
    }
    if (!block.error && !args.empty()) {
        block.error = "DONE takes no arguments";
    }
    if (block.error) {
        out.push_back(Error(block.command, *block.error + "; the position is unchanged"));
        return;
    }
    state_.Board = block.board;
    Move(out);
}

// INFO has no reply: a key the engine does not know, or a value it cannot read, is passed over
// and the value it had stays.
void ProtocolSession::SetInfo(std::string_view args, Replies& out) {
    const std::size_t space = args.find_first_of(kBlanks);
    const std::string_view key = args.substr(0, space);
    const std::string_view value =
        space == std::string_view::npos ? std::string_view{} : Trim(args.substr(space));
    std::optional<std::int64_t>* slot = nullptr;
    if (key == "timeout_turn") {
        slot = &info_.TimeoutTurn;
    } else if (key == "timeout_match") {
        slot = &info_.TimeoutMatch;
    } else if (key == "time_left") {
        slot = &info_.TimeLeft;
    } else if (key == "rule") {
        slot = &info_.Rule;
    } else {
        return;
    }
    std::string error;
    if (const std::optional<std::int64_t> number = ParseInteger(value, error)) {
        *slot = number;
        TellRule(out);
    }
}

// A five on the board does not end the game here: under other rules it may not count, and
// whether the game is over is for the manager to say.
void ProtocolSession::Move(Replies& out) {
    const std::optional<Point> played = ComputerMove(state_, random_);
    if (!played) {
        out.push_back(Error("no move", "the board is full"));
        return;
    }
    out.push_back(CellText(played->X, played->Y));
}

}  // namespace gomoku::engine
