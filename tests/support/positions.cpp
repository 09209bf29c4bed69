/*
 * Builds the board positions that tests run on, from a batch number, a seed or a fixed pattern.
 * CorpusBatch picks a kind through CorpusOf, starts one generator from the batch number and passes
 * it by reference through the helpers. They share that single stream, so adding, removing or
 * reordering a draw changes what follows it in the batch. Boards that must hold no five get there
 * in one of two ways: MakesFive tries a stone before it stays, or BreakFives empties cells
 * afterwards.
 */
#include "support/positions.h"

#include <array>
#include <random>
#include <string_view>
#include <utility>

#include "ai/literal_move.h"
#include "game/five_in_row.h"
#include "game/game.h"
#include "game/random_source.h"
#include "support/board_patterns.h"
#include "support/silent_view.h"

namespace gomoku::testing {

namespace {

using Rng = std::mt19937_64;

// Modulo keeps the corpus the same on every standard library, unlike the distributions.
int Below(Rng& rng, int n) {
    // The result lies in 0..n-1, so n must be at least 1: zero would divide by zero.
    return static_cast<int>(rng() % static_cast<std::uint64_t>(n));
}

bool Chance(Rng& rng, int percent) {
    // 0 is never true and 100 always is, yet both still use up one draw.
    return Below(rng, 100) < percent;
}

// Cells come out by x, then y. Callers pick by index, so this order is part of what a seed
// reproduces.
std::vector<Point> EmptyCells(const Board& board) {
    std::vector<Point> cells;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            if (board[x][y] == Empty) {
                cells.push_back({x, y});
            }
        }
    }
    return cells;
}

// Tries the stone on the board itself and then resets the cell to Empty, so p must be empty
// beforehand or its stone is lost. The search covers the board, not just p, so a five already
// there also gives true.
bool MakesFive(Board& board, Point p, std::uint8_t value) {
    board[p.X][p.Y] = value;
    const bool five = FindFive(board).has_value();
    board[p.X][p.Y] = Empty;
    return five;
}

// Empties one random cell of each five until none is left.
void BreakFives(Board& board, Rng& rng) {
    // Each pass removes a stone and adds none, so the loop ends. The search starts afresh each
    // time because one emptied cell can break several crossing fives, while a longer run may still
    // hold another.
    while (const auto five = FindFive(board)) {
        const Step s = DirectionStep(five->Dir);
        const int k = Below(rng, 5);
        board[five->X + k * s.dX][five->Y + k * s.dY] = Empty;
    }
}

void Shuffle(std::vector<Point>& cells, Rng& rng) {
    // Swaps the last unsettled cell with a random one at or before it. Written out because
    // std::shuffle may use the generator differently from one library to another.
    for (std::size_t i = cells.size(); i > 1; --i) {
        std::swap(cells[i - 1], cells[static_cast<std::size_t>(Below(rng, static_cast<int>(i)))]);
    }
}

// Fills the cells in random order, each with value 2 in `twoPercent` of the cases, else 1, and
// with the other value, or left empty, where the first choice would make five.
void FillWithoutFive(Board& board, std::vector<Point> cells, int twoPercent, Rng& rng) {
    Shuffle(cells, rng);
    for (const Point p : cells) {
        // Cells that already hold a stone keep it, so a second fill can work around an earlier
        // one.
        if (board[p.X][p.Y] != Empty) {
            continue;
        }
        const std::uint8_t first = Chance(rng, twoPercent) ? ComputerStone : UserStone;
        const std::uint8_t second = first == UserStone ? ComputerStone : UserStone;
        if (!MakesFive(board, p, first)) {
            board[p.X][p.Y] = first;
        } else if (!MakesFive(board, p, second)) {
            board[p.X][p.Y] = second;
        }
    }
}

void EmptySome(Board& board, std::vector<Point> cells, int count, Rng& rng) {
    // A chosen cell leaves the list, so none is picked twice. Cells that were empty already still
    // count, so fewer than count stones may go.
    for (int i = 0; i < count && !cells.empty(); ++i) {
        const std::size_t k = static_cast<std::size_t>(Below(rng, static_cast<int>(cells.size())));
        board[cells[k].X][cells[k].Y] = Empty;
        cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

// Both bounds are inclusive and serve for x and y alike: AllCells(5, 14) is a square of 100 cells.
std::vector<Point> AllCells(int first, int last) {
    std::vector<Point> cells;
    for (int x = first; x <= last; ++x) {
        for (int y = first; y <= last; ++y) {
            cells.push_back({x, y});
        }
    }
    return cells;
}

// 'x' a stone, '_' a cell made empty, '.' a cell left as it is. The first ones put no four
// stones into five cells, so that boards made of them leave the later rules to decide.
constexpr int kShapesWithoutFour = 10;
// The order matters: the first kShapesWithoutFour entries, "xx" to "__xxx__", must stay in front,
// because DrawShape limits its choice by index. A new shape without a four belongs among them,
// with the count raised.
constexpr std::array<std::string_view, 22> kShapes = {
    "xx",     "xxx",     "_xx_",   "_xxx_",  "_xx_x_",    "_x_xx_",   "xx_x",  "x_x_x",
    "_xx__",  "__xxx__", "xxxx",   "_xxxx_", "xx_xx",     "xxx_x",    "x_xxx", "x_xx_x",
    "xxxx_x", "x_xxxx",  "xx_xxx", "xxx_xx", "xxxx_xxxx", "xxx_xxxx",
};

void DrawShape(Board& board, Rng& rng, std::uint8_t value, int shapes) {
    // Only the first `shapes` entries can be drawn: 10 allows indexes 0 to 9.
    const std::string_view shape = kShapes[static_cast<std::size_t>(Below(rng, shapes))];
    const Step s = DirectionStep(static_cast<std::uint8_t>(1 + Below(rng, 4)));
    const int x0 = Below(rng, BoardSize);
    const int y0 = Below(rng, BoardSize);
    for (std::size_t k = 0; k < shape.size(); ++k) {
        const int x = x0 + static_cast<int>(k) * s.dX;
        const int y = y0 + static_cast<int>(k) * s.dY;
        // A shape that runs over the edge is cut off, not moved: "xxx" from x = 18 in steps of +1
        // draws just 18 and 19.
        if (!OnBoard(x, y) || shape[k] == '.') {
            continue;
        }
        board[x][y] = shape[k] == 'x' ? value : Empty;
    }
}

Board CrowdedBoard(Rng& rng) {
    Board board;
    // Half of the boards use only shapes without a four, and these also get fewer loose stones
    // below, 0 to 9 instead of 0 to 39, so that chance adds fewer fours.
    const int kinds = Chance(rng, 50) ? kShapesWithoutFour : static_cast<int>(kShapes.size());
    const int shapes = 3 + Below(rng, 30);
    for (int i = 0; i < shapes; ++i) {
        DrawShape(board, rng, Chance(rng, 50) ? ComputerStone : UserStone, kinds);
    }
    const int loose = Below(rng, kinds == kShapesWithoutFour ? 10 : 40);
    for (int i = 0; i < loose; ++i) {
        // The right side of an assignment is evaluated first, so the colour is drawn before x and
        // y.
        board[Below(rng, BoardSize)][Below(rng, BoardSize)] =
            Chance(rng, 50) ? ComputerStone : UserStone;
    }
    // Must come last, since overlapping shapes and loose stones can join into a five.
    BreakFives(board, rng);
    return board;
}

// A game of alternate moves, black first, every prefix a position, until a move makes five or
// the board is full. Clustered games play within two cells of a stone already there.
void GamePrefixes(Rng& rng, bool clustered, std::vector<Position>& out) {
    GameState s;
    std::uint8_t mover = UserStone;
    for (;;) {
        // Saved before the move, so the empty board comes first and a board with a five is never
        // stored.
        out.push_back({s, rng()});
        std::vector<Point> cells = EmptyCells(s.Board);
        // With 400 empty cells there is no stone to play near; the filter would remove every cell
        // and end the game before its first move.
        if (clustered && cells.size() < 400) {
            std::erase_if(cells, [&](Point p) {
                for (int dx = -2; dx <= 2; ++dx) {
                    for (int dy = -2; dy <= 2; ++dy) {
                        if (OnBoard(p.X + dx, p.Y + dy) && s.Board[p.X + dx][p.Y + dy] != Empty) {
                            return false;
                        }
                    }
                }
                return true;
            });
        }
        if (cells.empty()) {
            return;
        }
        const Point p = cells[static_cast<std::size_t>(Below(rng, static_cast<int>(cells.size())))];
        s.Board[p.X][p.Y] = mover;
        if (FindFive(s.Board)) {
            return;
        }
        mover = mover == UserStone ? ComputerStone : UserStone;
    }
}

// Records start out as a real game's might: zero, or naming some earlier five.
void RandomRecord(GameState& s, Rng& rng) {
    // The other half keeps the record as it was. The values are drawn without looking at the
    // board, so they need not match a line on it.
    if (Chance(rng, 50)) {
        s.Winner = static_cast<std::uint8_t>(1 + Below(rng, 2));
        s.WinX = Below(rng, 16);
        s.WinY = Below(rng, 16);
        s.WinDir = static_cast<std::uint8_t>(1 + Below(rng, 4));
    }
}

// The exact size of a batch of built boards, but only a minimum for game batches, which keep every
// prefix.
constexpr int kBatchSize = 100;

}  // namespace

// Batches cycle through the table, so any 20 in a row hold the same mix: seven of them crowded,
// one with odd values. Batch 38 takes entry 18, HoldsFive.
Corpus CorpusOf(std::uint64_t batch) {
    constexpr std::array<Corpus, 20> kMix = {
        Corpus::RandomGame,    Corpus::RandomGame,    Corpus::ClusteredGame, Corpus::ClusteredGame,
        Corpus::ClusteredGame, Corpus::ClusteredGame, Corpus::Crowded,       Corpus::Crowded,
        Corpus::Crowded,       Corpus::Crowded,       Corpus::Crowded,       Corpus::Crowded,
        Corpus::CentreFull,    Corpus::CentreFull,    Corpus::NearFull,      Corpus::NearFull,
        Corpus::NearFull,      Corpus::Crowded,       Corpus::HoldsFive,     Corpus::OddValues,
    };
    return kMix[batch % kMix.size()];
}

const char* CorpusName(Corpus kind) {
    switch (kind) {
        case Corpus::RandomGame:
            return "random game";
        case Corpus::ClusteredGame:
            return "clustered game";
        case Corpus::Crowded:
            return "crowded";
        case Corpus::CentreFull:
            return "centre full";
        case Corpus::NearFull:
            return "near full";
        case Corpus::HoldsFive:
            return "holds a five";
        case Corpus::OddValues:
            return "odd values";
    }
    return "?";
}

std::vector<Position> CorpusBatch(std::uint64_t batch) {
    // The batch number alone seeds the generator, so any batch can be rebuilt without the ones
    // before it. The multiplication wraps modulo 2^64.
    Rng rng(0x6b657374726f7661ULL ^ (batch * 0x9e3779b97f4a7c15ULL));
    std::vector<Position> out;
    const Corpus kind = CorpusOf(batch);
    if (kind == Corpus::RandomGame || kind == Corpus::ClusteredGame) {
        GamePrefixes(rng, kind == Corpus::ClusteredGame, out);
    }
    // A game that ended early leaves its batch short, and the two game kinds then fall into the
    // Crowded case to fill it up.
    while (out.size() < kBatchSize) {
        GameState s;
        switch (kind) {
            case Corpus::RandomGame:
            case Corpus::ClusteredGame:
            case Corpus::Crowded:
                s.Board = CrowdedBoard(rng);
                break;
            case Corpus::CentreFull: {
                // The centre is filled first, while the rest is empty. A cell stays empty only
                // where either colour would make a five.
                FillWithoutFive(s.Board, AllCells(5, 14), Below(rng, 101), rng);
                std::vector<Point> outside;
                for (const Point p : AllCells(0, 19)) {
                    if (p.X < 5 || p.X > 14 || p.Y < 5 || p.Y > 14) {
                        outside.push_back(p);
                    }
                }
                // 400 cells less the 100 in the centre leave 300 outside. At most 299 are kept, so
                // resize only shortens the list and never adds default points.
                const int further = Below(rng, 300);
                Shuffle(outside, rng);
                outside.resize(static_cast<std::size_t>(further));
                FillWithoutFive(s.Board, outside, Below(rng, 101), rng);
                // Reopens up to three centre cells, so the centre is not always as full as the
                // fill left it.
                EmptySome(s.Board, AllCells(5, 14), Below(rng, 4), rng);
                break;
            }
            case Corpus::NearFull:
                // One in five starts from the fixed full pattern and loses at most 5 stones. The
                // others are filled at random, with 15 to 85 percent twos, and lose at most 40.
                if (Chance(rng, 20)) {
                    s = FullBoardPosition();
                    EmptySome(s.Board, AllCells(0, 19), Below(rng, 6), rng);
                } else {
                    FillWithoutFive(s.Board, AllCells(0, 19), 15 + Below(rng, 71), rng);
                    EmptySome(s.Board, AllCells(0, 19), Below(rng, 41), rng);
                }
                break;
            case Corpus::HoldsFive: {
                if (Chance(rng, 20)) {
                    // Crowded with one colour: more runs than a list takes.
                    const int twoPercent = Chance(rng, 50) ? 90 : 10;
                    // About nine cells in ten get a stone, nine in ten of those in one colour, and
                    // fives are left standing.
                    for (const Point p : AllCells(0, 19)) {
                        if (!Chance(rng, 10)) {
                            s.Board[p.X][p.Y] = Chance(rng, twoPercent) ? ComputerStone : UserStone;
                        }
                    }
                    break;
                }
                // The lines go on after CrowdedBoard has broken its fives, otherwise they would be
                // broken too.
                s.Board = CrowdedBoard(rng);
                const int lines = 1 + Below(rng, 2);
                for (int i = 0; i < lines; ++i) {
                    const std::uint8_t value = Chance(rng, 50) ? ComputerStone : UserStone;
                    const Step st = DirectionStep(static_cast<std::uint8_t>(1 + Below(rng, 4)));
                    const int length = 5 + Below(rng, 3);
                    // Keeps the whole line on the board. For length 7 and a step of -1, x0 is
                    // 6..19 and the last cell x0 - 6 is 0..13; for +1, x0 is 0..13 and the last
                    // cell at most 19. Without a step in x any column will do.
                    const int x0 = st.dX < 0 ? length - 1 + Below(rng, BoardSize - length + 1)
                                             : Below(rng, BoardSize - (st.dX ? length - 1 : 0));
                    // Only the upper end is guarded here, so this relies on dY never being
                    // negative.
                    const int y0 = Below(rng, BoardSize - (st.dY ? length - 1 : 0));
                    for (int k = 0; k < length; ++k) {
                        s.Board[x0 + k * st.dX][y0 + k * st.dY] = value;
                    }
                }
                break;
            }
            case Corpus::OddValues: {
                s.Board = CrowdedBoard(rng);
                const int odd = 1 + Below(rng, 5);
                for (int i = 0; i < odd; ++i) {
                    // 3 and 255 are neither empty nor a side's stone. They may replace stones, and
                    // two draws may hit one cell, so odd is an upper limit.
                    s.Board[Below(rng, BoardSize)][Below(rng, BoardSize)] =
                        Chance(rng, 50) ? 3 : 255;
                }
                break;
            }
        }
        // Applies to boards built in this loop; game prefixes stay as played, with UserStone
        // moving first.
        if (Chance(rng, 25)) {
            SwapSides(s.Board);
        }
        out.push_back({s, rng()});
    }
    // Runs over the finished list so that game prefixes and built boards both get records.
    for (Position& p : out) {
        RandomRecord(p.state, rng);
    }
    return out;
}

namespace {

// The literal player, until the board holds a given number of stones.
class StoppingPlayer final : public ComputerPlayer {
  public:
    explicit StoppingPlayer(int stones) : stones_(stones) {}

    std::optional<Point> ComputerMove(GameState& state, RandomSource& random) override {
        // Counts empty cells, so it stops once the board holds at least stones_ stones: for 30, at
        // 370 empty cells or fewer.
        if (state.Board.CountStones(Empty) <= BoardSize * BoardSize - stones_) {
            return std::nullopt;
        }
        return player_.ComputerMove(state, random);
    }

  private:
    int stones_;
    LiteralPlayer player_;
};

}  // namespace

std::optional<GameState> AutoGamePosition(std::uint64_t seed, int stones) {
    SilentView view;
    SeededRandom random(seed);
    StoppingPlayer player(stones);
    Game game(view, random, player);
    game.AutoPlay();
    GameState s = game.State();
    // A game won before the count was reached is no open position, so the caller gets none and has
    // to try another seed.
    if (FindFive(s.Board)) {
        return std::nullopt;
    }
    // The automatic game has stopped, but the position is handed out as one still to be played.
    s.GameOver = 0;
    return s;
}

GameState RandomLegalPosition(std::uint64_t seed, int stones) {
    Rng rng(seed);
    GameState s;
    std::uint8_t mover = UserStone;
    // A taken cell or one that would make a five is drawn again for the same side, so the colours
    // strictly alternate: 5 stones are 3 for UserStone and 2 for ComputerStone. The loop ends only
    // when the count is reached, so stones must be low enough for that.
    for (int placed = 0; placed < stones;) {
        const Point p{Below(rng, BoardSize), Below(rng, BoardSize)};
        if (s.Board[p.X][p.Y] != Empty || MakesFive(s.Board, p, mover)) {
            continue;
        }
        s.Board[p.X][p.Y] = mover;
        mover = mover == UserStone ? ComputerStone : UserStone;
        ++placed;
    }
    return s;
}

GameState SparseGridPosition() {
    GameState s;
    for (int x = 0; x < BoardSize; x += 2) {
        for (int y = 0; y < BoardSize; y += 2) {
            // Only even coordinates get stones, so no two touch: 100 stones on 400 cells. The
            // colours alternate like a chessboard: (0,0) UserStone, (2,0) ComputerStone, (2,2)
            // UserStone.
            s.Board[x][y] = (x / 2 + y / 2) % 2 == 0 ? UserStone : ComputerStone;
        }
    }
    return s;
}

GameState FullBoardPosition() {
    GameState s;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            // The pattern leaves no cell empty and still makes no five in any direction.
            s.Board[x][y] = NoFivePattern(x, y);
        }
    }
    return s;
}

GameState DenseBoardPosition(std::uint64_t seed, int stones) {
    Rng rng(seed);
    GameState s;
    std::vector<Point> cells = AllCells(0, BoardSize - 1);
    Shuffle(cells, rng);
    std::uint8_t mover = UserStone;
    int placed = 0;
    // Visits each cell at most once, so it always ends, unlike drawing cells until enough fit. If
    // too few cells take a stone, the board holds fewer than asked.
    for (const Point p : cells) {
        if (placed == stones) {
            break;
        }
        const std::uint8_t other = mover == UserStone ? ComputerStone : UserStone;
        if (!MakesFive(s.Board, p, mover)) {
            s.Board[p.X][p.Y] = mover;
            mover = other;
            ++placed;
        } else if (!MakesFive(s.Board, p, other)) {
            // The side to move would make a five here, so the other side gets the cell and the
            // turn does not pass. The two colours can therefore differ by more than one stone.
            s.Board[p.X][p.Y] = other;
            ++placed;
        }
    }
    return s;
}

GameState RandomBoardPosition(std::uint64_t seed) {
    // The constant separates this stream from those of the builders that seed with the plain
    // number.
    Rng rng(seed ^ 0x72616e646f6dULL);
    GameState s;
    const int density = Below(rng, 101);
    const int twoPercent = Below(rng, 101);
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            if (Chance(rng, density)) {
                s.Board[x][y] = Chance(rng, twoPercent) ? ComputerStone : UserStone;
            }
        }
    }
    // Odd seeds give boards without a five; even seeds keep whatever fives chance made.
    if (seed % 2 == 1) {
        BreakFives(s.Board, rng);
    }
    RandomRecord(s, rng);
    return s;
}

}  // namespace gomoku::testing
