#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "ai/computer_move.h"
#include "ai/literal_move.h"
#include "game/cell_pixels.h"
#include "game/five_in_row.h"
#include "game/game.h"
#include "support/recording_view.h"

// Whole games pinned to what this game has always played: a change that alters any move, any
// draw or the order of either shows here, also when it alters every game alike.

namespace gomoku {
namespace {

using testing::RecordingView;

struct Outcome {
    int winner = 0;  // the value of the five; 0 when the game ended without one
    int stones = 0;
    Point last{-1, -1};
    std::uint64_t movesHash = 0;  // FNV-1a 64 over X and Y of every stone, in the order played

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "{" << o.winner << ", " << o.stones << ", {" << o.last.X << ", " << o.last.Y << "}, 0x"
        << std::hex << o.movesHash << std::dec << "}";
}

std::uint64_t Fnv1a(const std::vector<Point>& moves) {
    std::uint64_t h = 14695981039346656037ull;
    for (const Point& p : moves) {
        for (const std::int32_t v : {p.X, p.Y}) {
            h = (h ^ static_cast<std::uint8_t>(v)) * 1099511628211ull;
        }
    }
    return h;
}

// The stones in the order the game told its view of them.
Outcome OutcomeOf(const RecordingView& view, const GameState& end) {
    std::vector<Point> moves;
    for (const RecordingView::Event& e : view.calls) {
        if (e.what == "stone") {
            moves.push_back(e.cell);
        }
    }
    Outcome o;
    o.winner = FindFive(end.Board) ? end.Winner : 0;
    o.stones = BoardSize * BoardSize - end.Board.CountStones(Empty);
    o.last = moves.empty() ? Point{-1, -1} : moves.back();
    o.movesHash = Fnv1a(moves);
    return o;
}

struct AutoRow {
    std::uint64_t seed;
    Outcome outcome;
};

void PrintTo(const AutoRow& r, std::ostream* os) {
    *os << "seed " << r.seed;
}

class PinnedAutoGame : public ::testing::TestWithParam<AutoRow> {};

// Each player plays the game of the seed, the fast one the program plays and the literal one,
// and ends with the outcome expected.
template <class Play>
void ExpectWithEachPlayer(std::uint64_t seed, const Outcome& expected, Play&& play) {
    FastPlayer fast;
    LiteralPlayer literal;
    for (ComputerPlayer* player : std::initializer_list<ComputerPlayer*>{&fast, &literal}) {
        SCOPED_TRACE(player == &fast ? "fast player" : "literal player");
        SeededRandom random(seed);
        RecordingView view;
        Game game(view, random, *player);
        view.Watch(game.State());
        play(game);
        EXPECT_EQ(OutcomeOf(view, game.State()), expected);
    }
}

TEST_P(PinnedAutoGame, PlaysAsAlways) {
    const AutoRow& row = GetParam();
    ExpectWithEachPlayer(row.seed, row.outcome, [](Game& game) { game.AutoPlay(); });
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, PinnedAutoGame,
    ::testing::Values(AutoRow{1, {1, 67, {11, 10}, 0x1301b5d360baaf81ull}},
                      AutoRow{2, {1, 33, {17, 13}, 0x2de304e3700d4598ull}},
                      AutoRow{3, {2, 64, {8, 17}, 0xe9a929306f962919ull}},
                      AutoRow{4, {1, 41, {16, 11}, 0xbd9f54d8c550e00ull}},
                      AutoRow{5, {1, 45, {12, 10}, 0x3ea2de9004026575ull}},
                      AutoRow{6, {2, 34, {9, 11}, 0xf8d185b1d9499c96ull}},
                      AutoRow{7, {1, 43, {13, 3}, 0xd3534636c92af69bull}},
                      AutoRow{8, {1, 31, {18, 13}, 0xf62267c269d1efdull}},
                      AutoRow{9, {1, 29, {10, 8}, 0xcc880c733961b61dull}},
                      AutoRow{10, {1, 25, {8, 14}, 0xe608b7471fad373full}},
                      AutoRow{424242, {1, 29, {16, 10}, 0x9ae54b27661bbfedull}},
                      AutoRow{20240611, {1, 31, {14, 11}, 0x2ad4301e52975ad5ull}}));

// How the scripted user picks its clicks.
enum class User {
    Scatter,  // pixels over the middle 12 x 12 cells, taken ones too, from its own generator
    Mirror,   // the cell the computer player would choose for black, with its own draws
};

struct UserRow {
    const char* name;
    User user;
    bool computerFirst;
    std::uint64_t seed;  // the game's generator; the user's own is seeded from it too
    Outcome outcome;
};

void PrintTo(const UserRow& r, std::ostream* os) {
    *os << r.name;
}

// SplitMix64: the scripted user's own clicks, the same on every standard library.
class Clicks {
  public:
    explicit Clicks(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

  private:
    std::uint64_t state_;
};

// The computer player's choice for black on this board.
Point MirrorCell(const GameState& state, RandomSource& random) {
    GameState black = state;
    SwapSides(black.Board);
    return ComputerMove(black, random).value_or(Point{0, 0});
}

class PinnedUserGame : public ::testing::TestWithParam<UserRow> {};

TEST_P(PinnedUserGame, PlaysAsAlways) {
    const UserRow& row = GetParam();
    ExpectWithEachPlayer(row.seed, row.outcome, [&](Game& game) {
        Clicks clicks(row.seed);
        SeededRandom mirrorDraws(row.seed + 1);
        if (row.computerFirst) {
            game.ComputerFirst();
        } else {
            game.UserFirst();
        }
        for (int click = 0; click < 400 && game.State().GameOver == 0; ++click) {
            if (row.user == User::Scatter) {
                game.UserMove(static_cast<std::int32_t>(125 + clicks.Next() % 300),
                              static_cast<std::int32_t>(125 + clicks.Next() % 300));
            } else {
                const Point cell = MirrorCell(game.State(), mirrorDraws);
                game.UserMove(CellCentre(cell.X), CellCentre(cell.Y));
            }
        }
        EXPECT_EQ(game.State().GameOver, 1);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, PinnedUserGame,
    ::testing::Values(
        UserRow{
            "ScatterUserFirst1", User::Scatter, false, 1, {2, 10, {10, 4}, 0xa6bc443f55c34581ull}},
        UserRow{
            "ScatterUserFirst2", User::Scatter, false, 2, {2, 10, {10, 10}, 0x4897737ff2bfbe4aull}},
        UserRow{
            "ScatterComputerFirst3", User::Scatter, true, 3, {2, 9, {12, 8}, 0xe6d8b4211c599d0ull}},
        UserRow{"ScatterComputerFirst4",
                User::Scatter,
                true,
                4,
                {2, 9, {11, 10}, 0xb324951109d26af1ull}},
        UserRow{"MirrorUserFirst5", User::Mirror, false, 5, {1, 29, {8, 9}, 0x17607d06a3b4aeb3ull}},
        UserRow{
            "MirrorUserFirst6", User::Mirror, false, 6, {1, 27, {12, 6}, 0xddb2dbb724412aa4ull}},
        UserRow{
            "MirrorComputerFirst7", User::Mirror, true, 7, {2, 27, {12, 6}, 0x2f39a84e446ad988ull}},
        UserRow{"MirrorComputerFirst8",
                User::Mirror,
                true,
                8,
                {2, 29, {15, 10}, 0xd3f87509c869c375ull}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gomoku
