// Two engine processes play each other until one has five or the board is full. The driver
// keeps its own board and stops with a failure at the first illegal, missing or malformed
// move, and at any unexpected reply. A is the first program, B the second, or the first again.
//
//   engine_self_match ENGINE [GAMES [OTHER_ENGINE]]
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "engine_process.h"
#include "game/board.h"
#include "game/five_in_row.h"

namespace {

using gomoku::Board;
using gomoku::engine::testing::EngineProcess;
using Clock = std::chrono::steady_clock;

struct Failure {
    std::string what;
};

void Expect(bool condition, const std::string& what) {
    if (!condition) {
        throw Failure{what};
    }
}

std::string Ask(EngineProcess& engine, const std::string& line, std::vector<double>& replyTimes) {
    const auto sent = Clock::now();
    Expect(engine.WriteLine(line), "cannot send " + line);
    const std::optional<std::string> reply = engine.ReadLine();
    Expect(reply.has_value(), "no reply to " + line);
    replyTimes.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
    return *reply;
}

// A move must be "X,Y" with both on the board, on an empty cell of the driver's board.
gomoku::Point ParseMove(const std::string& reply, const Board& board) {
    int x = -1;
    int y = -1;
    char tail = 0;
    Expect(std::sscanf(reply.c_str(), "%d,%d%c", &x, &y, &tail) == 2 &&
               reply == std::to_string(x) + "," + std::to_string(y),
           "malformed move '" + reply + "'");
    Expect(gomoku::OnBoard(x, y), "move off the board: " + reply);
    Expect(board[x][y] == gomoku::Empty, "move onto a taken cell: " + reply);
    return {x, y};
}

struct GameResult {
    int moves = 0;
    int winner = 0;  // index of the engine with five, -1 for a full board
};

// Engine `first` opens with BEGIN; each reply is passed to the other as its TURN.
GameResult PlayGame(std::array<EngineProcess*, 2> engines, int first, bool restart,
                    std::vector<double>& replyTimes) {
    for (EngineProcess* engine : engines) {
        const std::string command = restart ? "RESTART" : "START 20";
        Expect(Ask(*engine, command, replyTimes) == "OK", command + " not answered OK");
    }
    // Each engine plays its own stones as 2; on the driver's board the first player is 1.
    Board board;
    GameResult result;
    int side = first;
    std::string reply = Ask(*engines[side], "BEGIN", replyTimes);
    for (;;) {
        const gomoku::Point move = ParseMove(reply, board);
        board[move.X][move.Y] = side == first ? gomoku::UserStone : gomoku::ComputerStone;
        ++result.moves;
        const std::optional<gomoku::FoundFive> five = gomoku::FindFive(board);
        if (five || board.IsFull()) {
            result.winner = five ? side : -1;
            // The other side is told the last move. Ending the game is the driver's call, so
            // after a five it must still answer with a legal move; only a full board stops it.
            const std::string last = Ask(*engines[1 - side], "TURN " + reply, replyTimes);
            if (board.IsFull()) {
                Expect(last == "ERROR no move: the board is full", "after the end: '" + last + "'");
            } else {
                ParseMove(last, board);
            }
            return result;
        }
        side = 1 - side;
        reply = Ask(*engines[side], "TURN " + reply, replyTimes);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s ENGINE [GAMES [OTHER_ENGINE]]\n", argv[0]);
        return 2;
    }
    const int games = argc >= 3 ? std::atoi(argv[2]) : 10;
    if (games < 1) {
        std::fprintf(stderr, "GAMES must be a positive number\n");
        return 2;
    }
    try {
        EngineProcess a{argv[1]};
        EngineProcess b{argc == 4 ? argv[3] : argv[1]};
        std::vector<double> replyTimes;
        int wins[2] = {0, 0};
        int full = 0;
        for (int game = 0; game < games; ++game) {
            const GameResult r = PlayGame({&a, &b}, game % 2, game > 0, replyTimes);
            std::printf("game %d: %d moves, %s\n", game + 1, r.moves,
                        r.winner < 0    ? "full board"
                        : r.winner == 0 ? "A has five"
                                        : "B has five");
            if (r.winner < 0) {
                ++full;
            } else {
                ++wins[r.winner];
            }
        }
        for (EngineProcess* engine : {&a, &b}) {
            Expect(engine->WriteLine("END"), "cannot send END");
            Expect(engine->WaitExit() == 0, "engine did not exit with status 0 after END");
        }
        std::sort(replyTimes.begin(), replyTimes.end());
        std::printf("%d games: A %d, B %d, full %d; median reply %.0f us over %zu replies\n", games,
                    wins[0], wins[1], full, replyTimes[replyTimes.size() / 2], replyTimes.size());
        return 0;
    } catch (const Failure& f) {
        std::fprintf(stderr, "self-match failed: %s\n", f.what.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "self-match failed: %s\n", e.what());
    }
    return 1;
}
