#include "ai/run_catalogue.h"

#include <algorithm>

namespace gomoku {

// Slots past size_ are free already, as Append is the only writer: clearing the used ones
// frees every slot without touching the whole 12 KB each time.
void RunList::Clear() {
    for (std::size_t i = 0; i < size_; ++i) {
        slots_[i].Dir = NoDir;
    }
    size_ = 0;
}

void RunList::Append(Point start, std::uint8_t dir) {
    // A run without a direction would be a free slot in the middle of the list.
    if (size_ == Capacity || dir == NoDir) {
        return;
    }
    slots_[size_++] = RunEntry{start.X, start.Y, dir};
}

// Free slots keep stale coordinates that nobody reads; only the used slots are compared.
bool operator==(const RunList& a, const RunList& b) {
    return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
}

void RunCatalogue::Clear() {
    PairRuns.Clear();
    TripleRuns.Clear();
    UserTripleRuns.Clear();
}

void RunCatalogue::AddRun(std::uint8_t kind, Point start, std::uint8_t dir) {
    if (kind == 2) {
        PairRuns.Append(start, dir);
    } else if (kind == 3) {
        TripleRuns.Append(start, dir);
    }
}

void RunCatalogue::AddUserRun(std::uint8_t kind, Point start, std::uint8_t dir) {
    if (kind == 3) {
        UserTripleRuns.Append(start, dir);
    }
}

void RunCatalogue::Collect(const Board& board) {
    auto holds = [&board](int x, int y, std::uint8_t value) {
        return OnBoard(x, y) && board[x][y] == value;
    };
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            const std::uint8_t value = board[x][y];
            if (value == Empty) {
                continue;
            }
            for (std::uint8_t dir = DirRight; dir <= DirDownLeft; ++dir) {
                const Step s = DirectionStep(dir);
                const bool next = holds(x + s.dX, y + s.dY, value);
                const bool after = next && holds(x + 2 * s.dX, y + 2 * s.dY, value);
                if (value == ComputerStone && next) {
                    AddRun(2, {x, y}, dir);
                    if (after) {
                        AddRun(3, {x, y}, dir);
                    }
                } else if (value == UserStone && after) {
                    AddUserRun(3, {x, y}, dir);
                }
            }
        }
    }
}

}  // namespace gomoku
