#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/board.h"
#include "game/game_state.h"

namespace gomoku::testing {

// Families of boards for holding the computer player against the reference.
enum class Corpus {
    RandomGame,     // uniform random alternate moves, cut at every length, up to a full board
    ClusteredGame,  // alternate moves next to the stones already there, cut at every length
    Crowded,        // pairs, threes, split threes, fours and broken long lines of both colours
    CentreFull,     // the central block full or nearly so
    NearFull,       // whole boards with a few empty cells, colours mixed in uneven shares
    HoldsFive,      // a five (or longer) already on the board, which callers never pass
    OddValues,      // cells holding values other than 0, 1 and 2
};

struct Position {
    GameState state;
    std::uint64_t drawSeed;  // for the move's random draws
};

// About a hundred positions of one family, the same for the same batch number on every run.
// The family follows from the batch number, so consecutive batches mix them.
std::vector<Position> CorpusBatch(std::uint64_t batch);
Corpus CorpusOf(std::uint64_t batch);
const char* CorpusName(Corpus kind);

// Fixed positions for the benchmarks.
// The board after `stones` stones of an automatic game with this seed; none if it ends before.
std::optional<GameState> AutoGamePosition(std::uint64_t seed, int stones);
// `stones` random alternate moves, each on a cell where it makes no five.
GameState RandomLegalPosition(std::uint64_t seed, int stones);
// Stones two cells apart in both directions, colours alternating: 300 empty cells and not one
// of them completes a five, runs or shapes for any rule; the longest work for the trials.
GameState SparseGridPosition();
// Every cell filled, runs of at most two along every line, so no five.
GameState FullBoardPosition();
// Up to `stones` stones on random cells, colours by turns, each where it makes no five (the
// other colour where the first would, none where both would): a dense board of a long game.
GameState DenseBoardPosition(std::uint64_t seed, int stones);
// Cells 0, 1 and 2 at random, at a density and a share of 2 drawn for each board; odd seeds
// with their fives broken up, even ones as they fall. The record as a real game's might be.
GameState RandomBoardPosition(std::uint64_t seed);

}  // namespace gomoku::testing
