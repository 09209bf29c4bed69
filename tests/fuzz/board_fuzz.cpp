// Drives the core on any position a byte string can describe and aborts on the first broken
// promise, so that libFuzzer keeps the input that broke it.
//
// Input layout (missing bytes read as 0):
//   byte 0      layout: bits 0-1 board encoding (0 one byte per cell, 1 five cells per byte in
//               base 3, 2 a stone list, 3 one byte per cell and then every empty cell filled),
//               bit 2 take stones off until no five stands, bit 3 let the computer play black
//   bytes 1-7   the record: BlinkHidden, WinX, WinY (signed bytes, so off the board too),
//               WinDir (0..5), Winner, GameOver, and the value PaintLine writes
//   then        the board, column by column (X outside, Y inside), in the chosen encoding; a
//               stone list is a count n and n triples (X, Y, value)
//   the rest    the computer's draws, one per byte (b % 10); when they run out, a generator
//               seeded from the whole input goes on, so every move gets all the draws it asks for
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "ai/bit_board.h"
#include "ai/computer_move.h"
#include "ai/literal_move.h"
#include "ai/move_rules.h"
#include "ai/pattern_scan.h"
#include "ai/run_catalogue.h"
#include "game/board.h"
#include "game/five_in_row.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/game_view.h"
#include "game/random_source.h"
#include "game/texts.h"
#include "support/recording_view.h"
#include "support/scripted_random.h"

namespace gomoku::fuzz {
namespace {

[[noreturn]] void Fail(std::string_view what, int line) {
    std::fprintf(stderr, "board_fuzz: %s (line %d)\n", std::string(what).c_str(), line);
    std::abort();
}

void Require(bool holds, std::string_view what,
             int line = __builtin_LINE()) {  // std::source_location needs a newer clang
    if (!holds) {
        Fail(what, line);
    }
}

class Input {
  public:
    explicit Input(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t Byte() { return next_ < bytes_.size() ? bytes_[next_++] : 0; }
    std::span<const std::uint8_t> Rest() const { return bytes_.subspan(next_); }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t next_ = 0;
};

std::uint64_t Fnv1a(std::span<const std::uint8_t> bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (const std::uint8_t b : bytes) {
        h = (h ^ b) * 1099511628211ull;
    }
    return h;
}

// The input's draws first, then an endless deterministic continuation.
struct InputDraws {
    InputDraws(std::span<const std::uint8_t> bytes, std::uint64_t seed)
        : more(seed), draws(Draws(bytes), &more) {}
    InputDraws(const InputDraws&) = delete;
    InputDraws& operator=(const InputDraws&) = delete;

    static std::vector<int> Draws(std::span<const std::uint8_t> bytes) {
        std::vector<int> out;
        for (const std::uint8_t b : bytes) {
            out.push_back(b % 10);
        }
        return out;
    }

    SeededRandom more;
    testing::ScriptedRandom draws;
};

// A plain copy of the board, read without the core's helpers, for the independent checks.
using Cells = std::array<std::array<std::uint8_t, BoardSize>, BoardSize>;

Cells Snapshot(const Board& board) {
    Cells c{};
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            c[x][y] = board[x][y];
        }
    }
    return c;
}

constexpr std::array<std::array<int, 2>, 5> kStep = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}}};

bool Inside(int x, int y) {
    return x >= 0 && x < BoardSize && y >= 0 && y < BoardSize;
}

// len cells from (x, y) along dir, all on the board and all holding value.
bool Holds(const Cells& c, int x, int y, int dir, int len, std::uint8_t value) {
    if (dir < 1 || dir > 4) {
        return false;
    }
    for (int k = 0; k < len; ++k) {
        const int cx = x + k * kStep[dir][0];
        const int cy = y + k * kStep[dir][1];
        if (!Inside(cx, cy) || c[cx][cy] != value) {
            return false;
        }
    }
    return true;
}

bool AnyFive(const Cells& c) {
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            for (int dir = 1; dir <= 4; ++dir) {
                if (c[x][y] != Empty && Holds(c, x, y, dir, 5, c[x][y])) {
                    return true;
                }
            }
        }
    }
    return false;
}

bool AnyEmpty(const Cells& c, int first, int last) {
    for (int x = first; x <= last; ++x) {
        for (int y = first; y <= last; ++y) {
            if (c[x][y] == Empty) {
                return true;
            }
        }
    }
    return false;
}

void Swap(Cells& c) {
    for (auto& column : c) {
        for (std::uint8_t& v : column) {
            v = v == UserStone ? ComputerStone : v == ComputerStone ? UserStone : v;
        }
    }
}

bool SameRecord(const GameState& a, const GameState& b) {
    return a.WinX == b.WinX && a.WinY == b.WinY && a.WinDir == b.WinDir && a.Winner == b.Winner;
}

GameState Decode(Input& in, std::uint8_t layout, std::uint8_t& paintValue) {
    GameState s;
    s.BlinkHidden = in.Byte() & 1;
    s.WinX = static_cast<std::int8_t>(in.Byte());
    s.WinY = static_cast<std::int8_t>(in.Byte());
    s.WinDir = in.Byte() % 6;
    s.Winner = in.Byte() % 3;
    s.GameOver = in.Byte() & 1;
    paintValue = in.Byte() % 3;

    Cells c{};
    switch (layout & 3) {
        case 0:
        case 3:
            for (auto& column : c) {
                for (std::uint8_t& v : column) {
                    v = in.Byte() % 3;
                }
            }
            break;
        case 1:
            for (int i = 0; i < BoardSize * BoardSize; i += 5) {
                unsigned packed = in.Byte() % 243;
                for (int j = i; j < i + 5; ++j, packed /= 3) {
                    c[j / BoardSize][j % BoardSize] = static_cast<std::uint8_t>(packed % 3);
                }
            }
            break;
        case 2:
            for (int n = in.Byte(); n > 0; --n) {
                const int x = in.Byte() % BoardSize;
                const int y = in.Byte() % BoardSize;
                c[x][y] = in.Byte() % 3;
            }
            break;
    }
    if ((layout & 3) == 3) {
        SeededRandom fill(layout);
        for (auto& column : c) {
            for (std::uint8_t& v : column) {
                v = v != Empty ? v : static_cast<std::uint8_t>(1 + fill.Draw() % 2);
            }
        }
    }
    if ((layout & 4) != 0) {
        // One pass suffices: emptying cells makes no five, so any five left would have been
        // met, whole, at its start cell.
        for (int x = 0; x < BoardSize; ++x) {
            for (int y = 0; y < BoardSize; ++y) {
                for (int dir = 1; dir <= 4; ++dir) {
                    if (c[x][y] != Empty && Holds(c, x, y, dir, 5, c[x][y])) {
                        c[x][y] = Empty;
                    }
                }
            }
        }
    }
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            s.Board[x][y] = c[x][y];
        }
    }
    return s;
}

void CheckSwap(const GameState& s) {
    Board once = s.Board;
    SwapSides(once);
    Cells want = Snapshot(s.Board);
    Swap(want);
    Require(Snapshot(once) == want, "SwapSides does not exchange exactly 1 and 2");
    Board twice = once;
    SwapSides(twice);
    Require(twice == s.Board, "SwapSides twice is not the identity");
}

// The recorded line lies on the board and each of its five cells holds Winner.
bool RecordNamesFive(const GameState& s, const Cells& c) {
    return s.WinDir >= 1 && s.WinDir <= 4 && (s.Winner == UserStone || s.Winner == ComputerStone) &&
           Holds(c, s.WinX, s.WinY, s.WinDir, 5, s.Winner);
}

// Returns the state after the check when it found a five.
std::optional<GameState> CheckCheckFive(const GameState& s) {
    const Cells cells = Snapshot(s.Board);
    const bool stands = AnyFive(cells);

    GameState after = s;
    const bool found = CheckFive(after);
    Require(found == stands, "CheckFive disagrees with the plain five finder");
    Require(FindFive(s.Board).has_value() == stands, "FindFive disagrees with the plain finder");
    Require(after.Board == s.Board && after.BlinkHidden == s.BlinkHidden &&
                after.GameOver == s.GameOver,
            "CheckFive changed the board or the lock");
    if (!found) {
        Require(SameRecord(after, s), "CheckFive without a five changed the record");
        return std::nullopt;
    }
    Require(RecordNamesFive(after, cells), "the record names no five of the board");
    return after;
}

// The announcing check of game control: one box with the winner's text, before the record.
void CheckAnnouncedFive(const GameState& s, const std::optional<GameState>& silent) {
    testing::RecordingView view;
    SeededRandom unused(0);
    FastPlayer player;
    Game game(view, unused, player);
    game.State() = s;
    view.Watch(game.State());
    const bool found = game.CheckFive(true);
    Require(found == silent.has_value(), "the announcing check disagrees with the silent one");
    if (!found) {
        Require(view.events.empty() && game.State() == s, "a check without a five did something");
        return;
    }
    const std::string_view text = silent->Winner == UserStone ? UserWinsText : ComputerWinsText;
    Require(view.Sequence() == "announce",
            "the check redrew, touched the timer or announced twice");
    Require(view.events.front().text == text, "wrong announcement");
    Require(SameRecord(view.events.front().state, s),
            "the record was written before the box was closed");
    Require(game.State() == *silent, "the announcing check recorded another five");
}

void CheckPaintLine(const GameState& s, std::uint8_t value) {
    const Cells before = Snapshot(s.Board);
    GameState after = s;
    if (s.WinDir < 1 || s.WinDir > 4) {
        PaintLine(after, value);
        Require(after == s, "PaintLine without a recorded line changed something");
        return;
    }
    const int dx = kStep[s.WinDir][0];
    const int dy = kStep[s.WinDir][1];
    if (!Inside(s.WinX, s.WinY) || !Inside(s.WinX + 4 * dx, s.WinY + 4 * dy)) {
        return;  // a record CheckFive never writes
    }
    PaintLine(after, value);
    Cells want = before;
    for (int k = 0; k < 5; ++k) {
        want[s.WinX + k * dx][s.WinY + k * dy] = value;
    }
    Require(Snapshot(after.Board) == want, "PaintLine wrote other cells than the line's five");
    after.Board = s.Board;
    Require(after == s, "PaintLine changed the record");
}

// Hiding the five just found and showing it again gives back the board.
void CheckBlinkOfFive(const GameState& found) {
    CheckPaintLine(found, Empty);
    GameState hidden = found;
    PaintLine(hidden, Empty);
    CheckCheckFive(hidden);
    PaintLine(hidden, found.Winner);
    Require(hidden == found, "hiding and showing the five did not restore the board");
}

struct ExpectedRuns {
    std::vector<RunEntry> pairs;
    std::vector<RunEntry> triples;
    std::vector<RunEntry> userTriples;
};

ExpectedRuns RunsOf(const Cells& c) {
    ExpectedRuns e;
    auto add = [](std::vector<RunEntry>& list, int x, int y, int dir) {
        if (list.size() < RunList::Capacity) {
            list.push_back({x, y, static_cast<std::uint8_t>(dir)});
        }
    };
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            for (int dir = 1; dir <= 4; ++dir) {
                if (Holds(c, x, y, dir, 2, ComputerStone)) {
                    add(e.pairs, x, y, dir);
                }
                if (Holds(c, x, y, dir, 3, ComputerStone)) {
                    add(e.triples, x, y, dir);
                }
                if (Holds(c, x, y, dir, 3, UserStone)) {
                    add(e.userTriples, x, y, dir);
                }
            }
        }
    }
    return e;
}

void CheckList(const RunList& list, const std::vector<RunEntry>& want, const Cells& c, int len,
               std::uint8_t value) {
    Require(list.size() == want.size() && std::equal(list.begin(), list.end(), want.begin()),
            "a run list differs from the runs on the board");
    const RunEntry* previous = nullptr;
    for (const RunEntry& run : list) {
        Require(Holds(c, run.X, run.Y, run.Dir, len, value), "a listed run is not on the board");
        if (previous != nullptr) {
            Require(
                std::tie(previous->X, previous->Y, previous->Dir) < std::tie(run.X, run.Y, run.Dir),
                "a run list is out of walk order");
        }
        previous = &run;
    }
    for (std::size_t i = list.size(); i < RunList::Capacity; ++i) {
        Require(list.Slots()[i].Dir == NoDir, "a slot after the end of a list is in use");
    }
}

void CheckLists(const RunCatalogue& lists, const Cells& c) {
    const ExpectedRuns want = RunsOf(c);
    CheckList(lists.PairRuns, want.pairs, c, 2, ComputerStone);
    CheckList(lists.TripleRuns, want.triples, c, 3, ComputerStone);
    CheckList(lists.UserTripleRuns, want.userTriples, c, 3, UserStone);
}

void CheckCatalogue(const GameState& s) {
    auto lists = std::make_unique<RunCatalogue>();
    lists->Collect(s.Board);
    const Cells cells = Snapshot(s.Board);
    CheckLists(*lists, cells);

    // Only kinds 2 and 3 append, and a full list takes nothing more.
    for (const std::uint8_t kind : {0, 1, 2, 3, 4, 255}) {
        const RunCatalogue before = *lists;
        lists->AddRun(kind, {19, 19}, DirDown);
        lists->AddUserRun(kind, {0, 0}, DirRight);
        auto grew = [](const RunList& a, const RunList& b, bool expected) {
            return b.size() == std::min(a.size() + (expected ? 1 : 0), RunList::Capacity);
        };
        Require(grew(before.PairRuns, lists->PairRuns, kind == 2) &&
                    grew(before.TripleRuns, lists->TripleRuns, kind == 3) &&
                    grew(before.UserTripleRuns, lists->UserTripleRuns, kind == 3),
                "AddRun or AddUserRun appended a run of the wrong kind");
    }
    lists->Clear();
    Require(lists->PairRuns.size() == 0 && lists->TripleRuns.size() == 0 &&
                lists->UserTripleRuns.size() == 0,
            "Clear left runs in a list");
}

// One move of the computer, for white or, between two exchanges of sides, for black.
void CheckComputerMove(const GameState& s, bool black, std::span<const std::uint8_t> drawBytes,
                       std::uint64_t seed) {
    InputDraws input(drawBytes, seed);
    Cells seen = Snapshot(s.Board);
    if (black) {
        Swap(seen);
    }
    GameState after = s;
    auto lists = std::make_unique<RunCatalogue>();
    if (black) {
        SwapSides(after.Board);
    }
    const std::optional<Point> played = ComputerMove(after, input.draws, *lists);
    if (black) {
        SwapSides(after.Board);
    }

    const bool full = !AnyEmpty(seen, 0, BoardSize - 1);
    if (full) {
        Require(!played, "ComputerMove reports a stone on a full board");
        Require(after == s, "ComputerMove changed a full board or the record");
        Require(input.draws.Consumed() == 0, "ComputerMove drew on a full board");
        return;
    }
    Require(played.has_value(), "ComputerMove placed nothing on a board with an empty cell");
    const Cells before = Snapshot(s.Board);
    const Cells now = Snapshot(after.Board);
    int changed = 0;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            if (before[x][y] != now[x][y]) {
                ++changed;
                Require(before[x][y] == Empty, "ComputerMove played on an occupied cell");
                Require(*played == Point{x, y}, "ComputerMove names another cell than it played");
                Require(now[x][y] == (black ? UserStone : ComputerStone),
                        "ComputerMove placed a stone of the wrong colour");
            }
        }
    }
    Require(changed == 1, "ComputerMove did not change exactly one cell");
    Require(after.BlinkHidden == s.BlinkHidden && after.GameOver == s.GameOver,
            "ComputerMove changed the lock or the blink");
    if (!SameRecord(after, s)) {
        // Only a trial stone may have recorded a five: one of its cells was empty at most.
        Require(after.WinDir >= 1 && after.WinDir <= 4, "ComputerMove recorded no direction");
        int missing = 0;
        for (int k = 0; k < 5; ++k) {
            const int x = after.WinX + k * kStep[after.WinDir][0];
            const int y = after.WinY + k * kStep[after.WinDir][1];
            Require(Inside(x, y), "ComputerMove recorded a line off the board");
            missing += seen[x][y] != after.Winner ? 1 : 0;
            Require(seen[x][y] == after.Winner || seen[x][y] == Empty,
                    "ComputerMove recorded a line through the other colour");
        }
        Require(missing <= 1, "ComputerMove recorded a five no single stone makes");
    }
    const bool centreFree = AnyEmpty(seen, 5, 14);
    Require(centreFree ? input.draws.Consumed() >= 2 && input.draws.Consumed() % 2 == 0
                       : input.draws.Consumed() == 0,
            "ComputerMove drew the wrong number of times");
    CheckLists(*lists, seen);

    // Where it takes its own road, without a five, the fast player must play exactly as the
    // plain one it stands in for.
    if (AnyFive(seen)) {
        return;
    }
    GameState ref = s;
    InputDraws refInput(drawBytes, seed);
    auto refLists = std::make_unique<RunCatalogue>();
    if (black) {
        SwapSides(ref.Board);
    }
    LiteralComputerMove(ref, refInput.draws, *refLists);
    if (black) {
        SwapSides(ref.Board);
    }
    Require(ref == after, "ComputerMove and the reference player left different states");
    Require(refInput.draws.Consumed() == input.draws.Consumed(),
            "ComputerMove and the reference drew differently");
    Require(*refLists == *lists, "ComputerMove and the reference built different run lists");
}

// The one pass over both colours against the literal scans of one colour each, and the entry
// that rules 5 to 7 take against the rules over the lists.
void CheckScans(const GameState& s) {
    const BitBoard bits(s.Board);
    Require(bits.Plain(), "a board of 0, 1 and 2 does not read as plain");
    const PatternScan scan = ScanPatterns(bits);
    const bool stands = AnyFive(Snapshot(s.Board));
    Require(scan.HoldsFive == stands, "the scan disagrees with the plain five finder");
    if (stands) {
        return;
    }
    // In the rules' order; the scan looks for each only while those before it found nothing.
    bool found = false;
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t v = i % 2 == 0 ? ComputerStone : UserStone;
        GameState trial = s;
        const std::optional<Point> literal =
            i < 2 ? LiteralFiveByTrial(trial, v) : LiteralSplitThree(s.Board, v);
        std::optional<Point> got;
        if (i < 2) {
            got = scan.FiveCell[v];
        } else if (scan.SplitThreeStart[v]) {
            got = SplitThreeGap(bits, v, *scan.SplitThreeStart[v]);
        }
        Require(got == (found ? std::nullopt : literal),
                "the scan of both colours differs from the literal scans of one colour");
        found = found || (i < 2 && literal);
    }
    const std::optional<RunRuleEntry> run = ScanRunRules(bits);
    if (!run) {
        return;
    }
    auto lists = std::make_unique<RunCatalogue>();
    lists->Collect(s.Board);
    struct View {
        const Board& board;
        bool IsEmpty(int x, int y) const { return OnBoard(x, y) && board[x][y] == Empty; }
    } view{s.Board};
    const std::optional<Point> cell = rules::RunRules(view, *lists);
    Require((run->Rule != 0) == cell.has_value(), "the run rules' masks and lists disagree");
    if (cell) {
        Require(*cell == rules::RunRuleCell(run->Rule, view, rules::RunCells(run->Entry)),
                "the run rules' masks and lists choose different cells");
    }
}

// On a board without a five, a stone on an empty cell: the check through it records what the
// walk of the whole board records. The cells tried follow from the input.
void CheckFiveThroughStones(const GameState& s, std::uint64_t seed) {
    if (AnyFive(Snapshot(s.Board))) {
        return;
    }
    Board board = s.Board;
    for (int i = 0; i < 8; ++i, seed = seed * 6364136223846793005ull + 1442695040888963407ull) {
        const int x = static_cast<int>((seed >> 33) % BoardSize);
        const int y = static_cast<int>((seed >> 45) % BoardSize);
        if (board[x][y] != Empty) {
            continue;
        }
        for (const std::uint8_t v : {UserStone, ComputerStone}) {
            const std::optional<FoundFive> through = FindFiveThrough(board, {x, y}, v);
            board[x][y] = v;
            Require(through == FindFive(board),
                    "the five check through a stone differs from the whole board's");
            board[x][y] = Empty;
        }
    }
}

void Run(std::span<const std::uint8_t> data) {
    Input in(data);
    const std::uint8_t layout = in.Byte();
    std::uint8_t paintValue = 0;
    const GameState s = Decode(in, layout, paintValue);

    CheckSwap(s);
    const std::optional<GameState> found = CheckCheckFive(s);
    CheckPaintLine(s, paintValue);
    if (found) {
        CheckBlinkOfFive(*found);
    }
    CheckCatalogue(s);
    CheckScans(s);
    CheckFiveThroughStones(s, Fnv1a(data));
    CheckAnnouncedFive(s, found);
    CheckComputerMove(s, (layout & 8) != 0, in.Rest(), Fnv1a(data));
}

}  // namespace
}  // namespace gomoku::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        gomoku::fuzz::Run({data, size});
    } catch (const std::exception& e) {
        gomoku::fuzz::Fail(std::string("exception escaped: ") + e.what(), __LINE__);
    }
    return 0;
}
