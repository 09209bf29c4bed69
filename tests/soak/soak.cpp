// Plays many automatic games headless, one seed each, and checks how every game ended and, after
// every stone, that the five check through it agrees with a walk of the whole board.
//
//   gomoku_soak [games] [first-seed] [jobs]
//
// games defaults to GOMOKU_SOAK_GAMES from the environment, else 2000; jobs to every core.
// The counts printed depend only on the games and the first seed, not on the jobs.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ai/computer_move.h"
#include "game/board.h"
#include "game/five_in_row.h"
#include "game/game.h"
#include "game/random_source.h"
#include "support/environment.h"
#include "support/silent_view.h"

namespace gomoku::soak {
namespace {

// Two redraws per cycle of white and black, and one for the new game: a game that redraws more
// often than 400 stones allow has stopped placing stones.
constexpr int kRedrawLimit = 1 + BoardSize * BoardSize + 2;

struct Tally {
    std::uint64_t blackWins = 0;
    std::uint64_t whiteWins = 0;
    std::uint64_t draws = 0;
    int longest = 0;
    std::uint64_t longestSeed = 0;

    void Add(const Tally& o) {
        blackWins += o.blackWins;
        whiteWins += o.whiteWins;
        draws += o.draws;
        if (o.longest > longest || (o.longest == longest && o.longestSeed < longestSeed)) {
            longest = o.longest;
            longestSeed = o.longestSeed;
        }
    }
};

// The fast player, with the five check through each of its stones held against the walk of the
// whole board: game control records the one and must record what the other finds. Also checks
// that no five stood before the move, as game control goes on only after a check found none.
class CheckingPlayer final : public ComputerPlayer {
  public:
    std::optional<Point> ComputerMove(GameState& state, RandomSource& random) override {
        if (fault.empty() && FindFive(state.Board)) {
            fault = "a five stood on the board when the player was asked to move";
        }
        const std::optional<Point> played = player_.ComputerMove(state, random);
        if (played && fault.empty()) {
            const std::uint8_t value = state.Board[played->X][played->Y];
            if (FindFiveThrough(state.Board, *played, value) != FindFive(state.Board)) {
                fault = "the five check through the new stone differs from the whole board's";
            }
        }
        return played;
    }

    std::string fault;

  private:
    FastPlayer player_;
};

// Plays the game of one seed into tally; returns what went wrong, or nothing.
std::optional<std::string> PlayOne(std::uint64_t seed, Tally& tally) {
    testing::SilentView view(kRedrawLimit);
    SeededRandom random(seed);
    CheckingPlayer player;
    Game game(view, random, player);
    try {
        game.AutoPlay();
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    if (!player.fault.empty()) {
        return player.fault;
    }
    const GameState& s = game.State();
    const int black = s.Board.CountStones(UserStone);
    const int white = s.Board.CountStones(ComputerStone);
    const int stones = black + white;
    if (s.GameOver != 1) {
        return "the game did not end";
    }
    if (view.announcements != 0) {
        return "an automatic game showed a message";
    }
    if (s.BlinkHidden != 0) {
        return "the game ended with its five hidden";
    }
    const std::optional<FoundFive> five = FindFive(s.Board);
    if (five) {
        if (five->Value != s.Winner || s.WinX != five->X || s.WinY != five->Y ||
            s.WinDir != five->Dir) {
            return "the record does not name the five on the board";
        }
        if (!view.timerRunning) {
            return "a won game does not blink";
        }
        if (s.Winner == ComputerStone && black != white) {
            return "white won with a stone count other than black's";
        }
        if (s.Winner == UserStone && black != white + 1) {
            return "black won without exactly one stone more than white";
        }
        (s.Winner == UserStone ? tally.blackWins : tally.whiteWins) += 1;
    } else {
        if (!s.Board.IsFull()) {
            return "the game ended without a five on a board with empty cells";
        }
        if (view.timerRunning) {
            return "a drawn game blinks";
        }
        tally.draws += 1;
    }
    if (stones > tally.longest) {
        tally.longest = stones;
        tally.longestSeed = seed;
    }
    return std::nullopt;
}

std::uint64_t Number(const char* text, const char* what) {
    const std::optional<std::uint64_t> value = testing::WholeNumber(text);
    if (!value) {
        std::fprintf(stderr, "gomoku_soak: %s must be a whole number, not '%s'\n", what, text);
        std::exit(2);
    }
    return *value;
}

std::uint64_t GamesFromEnvironment() {
    try {
        return testing::FromEnvironment("GOMOKU_SOAK_GAMES", 2000);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "gomoku_soak: %s\n", e.what());
        std::exit(2);
    }
}

}  // namespace
}  // namespace gomoku::soak

int main(int argc, char** argv) {
    using namespace gomoku::soak;
    const std::uint64_t games = argc > 1 ? Number(argv[1], "games") : GamesFromEnvironment();
    const std::uint64_t firstSeed = argc > 2 ? Number(argv[2], "first-seed") : 1;
    const unsigned jobs = static_cast<unsigned>(
        argc > 3 ? Number(argv[3], "jobs") : std::max(1u, std::thread::hardware_concurrency()));

    std::atomic<std::uint64_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    Tally total;
    auto worker = [&] {
        Tally mine;
        for (std::uint64_t i = next++; i < games && !failed; i = next++) {
            const std::uint64_t seed = firstSeed + i;
            if (const std::optional<std::string> fault = PlayOne(seed, mine)) {
                const std::lock_guard lock(mutex);
                std::fprintf(stderr, "gomoku_soak: game with seed %llu: %s\n",
                             static_cast<unsigned long long>(seed), fault->c_str());
                failed = true;
            }
        }
        const std::lock_guard lock(mutex);
        total.Add(mine);
    };
    std::vector<std::thread> threads;
    for (unsigned j = 0; j < std::max(1u, jobs); ++j) {
        threads.emplace_back(worker);
    }
    for (std::thread& t : threads) {
        t.join();
    }
    if (failed) {
        return 1;
    }
    std::printf("games %llu (seeds %llu..%llu)\n", static_cast<unsigned long long>(games),
                static_cast<unsigned long long>(firstSeed),
                static_cast<unsigned long long>(firstSeed + games - 1));
    std::printf("black wins %llu\nwhite wins %llu\ndraws %llu\n",
                static_cast<unsigned long long>(total.blackWins),
                static_cast<unsigned long long>(total.whiteWins),
                static_cast<unsigned long long>(total.draws));
    std::printf("longest game %d stones (seed %llu)\n", total.longest,
                static_cast<unsigned long long>(total.longestSeed));
    return total.blackWins + total.whiteWins + total.draws == games ? 0 : 1;
}
