// Seeded random input, bounded by count: the reader and the session must take anything
// without crashing, and every reply must keep to the protocol.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/line_reader.h"
#include "engine/protocol_session.h"
#include "engine_process.h"
#include "game/board.h"

namespace gomoku::engine {
namespace {

// Source of all random input here. Every draw advances the one generator, so adding or removing a
// draw changes everything generated after it for the same seed.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : rng_(seed) {}

    // The distribution includes both ends, hence n - 1: Below(20) gives 0 to 19. n must be at
    // least 1, or the range would be empty.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool OneIn(int n) { return Below(n) == 0; }
    // Returns a reference into items, which must not be empty. Callers that pass a temporary list
    // have to copy the result within the same expression, as the functions returning std::string
    // do.
    template <typename T>
    const T& Pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
    }

    // Draws from all 256 values, line ends included, so one call may turn into several input
    // lines.
    std::string Bytes(int count) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            out.push_back(static_cast<char>(Below(256)));
        }
        return out;
    }

    // Eight draws in ten give a coordinate from 0 to 19. One gives -10 to 29, crossing both edges
    // of the board, and one gives text that is hard to parse.
    std::string Number() {
        switch (Below(10)) {
            case 0:
                return std::to_string(Below(40) - 10);
            case 1:
                // 4294967301 is 2^32 + 5 and would pass for 5 if cut to 32 bits.
                // 9223372036854775808 is one above the largest signed 64-bit value, and the twenty
                // nines overflow even an unsigned one.
                return Pick<std::string>({"99999999999999999999", "4294967301",
                                          "-9223372036854775808", "9223372036854775808", "", "+3",
                                          "0x1", "1e2", " 7 ", "a"});
            default:
                return std::to_string(Below(20));
        }
    }

    std::string Numbers(int count) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            out += (i ? "," : "") + Number();
        }
        return out;
    }

    std::string LineEnd() { return Pick<std::string>({"\n", "\r\n", "\r", "\n", "\n"}); }

    // Mostly well-formed commands so that games get going, with every kind of damage mixed in.
    std::string Line() {
        // Cases 12 to 23 fall to the default, so half of the lines are TURN commands.
        switch (Below(24)) {
            case 0:
                return Bytes(Below(30));
            case 1:
                // Between 1 and 100 bytes more than DefaultMaxLength, to reach the handling of
                // overlong lines.
                return std::string(
                    LineReader::DefaultMaxLength + 1 + static_cast<std::size_t>(Below(100)), 'T');
            case 2:
                return "";
            case 3:
                // The whole list is built before one entry is picked, so the numbers are drawn
                // even when START 20 is chosen.
                return Pick<std::string>(
                    {"START 20", "START " + Number(), "RECTSTART " + Numbers(2)});
            case 4:
                return Pick<std::string>(
                    {"BEGIN", "RESTART", "ABOUT", "DONE", "begin", "Turn 1,1"});
            case 5:
                return "INFO " +
                       Pick<std::string>({"timeout_turn", "timeout_match", "time_left", "rule",
                                          "max_memory", "folder", ""}) +
                       " " + Number();
            case 6:
                return "TAKEBACK " + Numbers(1 + Below(3));
            case 7:
                return Pick<std::string>({"BOARD", "BOARD", "SWAP2BOARD", "YXBOARD"});
            case 8:
            case 9:
            case 10:
                return Numbers(3 + (OneIn(8) ? 1 : 0));
            case 11:
                // END comes up about once in 24 * 20 = 480 lines, rare enough to let games
                // develop.
                return OneIn(20) ? "END" : "NOPE " + Numbers(2);
            default:
                return "TURN " + (OneIn(6) ? Numbers(1 + Below(3)) : Numbers(2));
        }
    }

  private:
    std::mt19937 rng_;
};

bool WellFormed(const std::string& reply) {
    for (const char c : reply) {
        // Holds whether char is signed or not: a byte such as 0xe4 is either negative, and so
        // below 0x20, or above 0x7e.
        if (c < 0x20 || c > 0x7e) {
            return false;
        }
    }
    // Requires at least one character after the head, so a bare "ERROR " is rejected.
    auto withText = [&](std::string_view head) {
        return reply.size() > head.size() && reply.starts_with(head);
    };
    if (reply == "OK" || withText("ERROR ") || withText("UNKNOWN ") || withText("MESSAGE ") ||
        reply.starts_with("name=\"")) {
        return true;
    }
    int x = -1;
    int y = -1;
    char tail = 0;
    // A count of 2 means that nothing followed the second number, since a further character would
    // fill tail and give 3. Printing the numbers again catches what sscanf forgives: "07,3" and
    // "7, 3" both read as 7 and 3 but differ from "7,3".
    return std::sscanf(reply.c_str(), "%d,%d%c", &x, &y, &tail) == 2 && OnBoard(x, y) &&
           reply == std::to_string(x) + "," + std::to_string(y);
}

// Takes a leading digit as the mark of a move and does not check the scan, so the reply must have
// passed WellFormed first.
std::optional<Point> MoveOf(const std::string& reply) {
    if (reply.empty() || reply[0] < '0' || reply[0] > '9') {
        return std::nullopt;
    }
    int x = 0;
    int y = 0;
    std::sscanf(reply.c_str(), "%d,%d", &x, &y);
    return Point{x, y};
}

int ChangedCells(const Board& a, const Board& b) {
    int changed = 0;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            changed += a[x][y] != b[x][y];
        }
    }
    return changed;
}

// What one input line may have done to the position, judged from its replies.
void CheckLine(const ProtocolSession& session, std::string_view line, const Board& before,
               const ProtocolSession::Replies& replies) {
    const Board& after = session.Position();
    bool changes = false;  // OK or a move: the command went through
    bool noMove = false;   // the position was taken, but a full board stopped the move
    int moves = 0;
    for (const std::string& reply : replies) {
        ASSERT_TRUE(WellFormed(reply)) << ::testing::PrintToString(reply);
        if (const auto move = MoveOf(reply)) {
            ++moves;
            EXPECT_EQ(after[move->X][move->Y], ComputerStone) << reply;
            changes = true;
        }
        changes |= reply == "OK";
        noMove |= reply.starts_with("ERROR no move:");
    }
    EXPECT_LE(moves, 1);
    const std::size_t first = line.find_first_not_of(" \t");
    const std::string_view trimmed = first == std::string_view::npos ? "" : line.substr(first);
    // Blanks before the command are skipped and the first word must match exactly, so "Turn 1,1"
    // does not count. With no blank after the word, the search gives npos and substr takes the
    // whole rest.
    const bool turn = trimmed.substr(0, trimmed.find_first_of(" \t")) == "TURN";
    // Tested before changes because this reply is an ERROR and yet the position may have moved on.
    if (noMove) {
        EXPECT_TRUE(after.IsFull());
        if (turn) {
            EXPECT_EQ(ChangedCells(before, after), 1);  // the opponent's stone stays
        }
    } else if (changes) {
        if (turn) {
            // The opponent's stone and the answer: "TURN 3,4" answered by "5,6" changes exactly
            // those two cells.
            EXPECT_EQ(ChangedCells(before, after), 2);
        }
    } else {
        // Covers errors as well as lines without a reply: neither may alter the position.
        EXPECT_EQ(ChangedCells(before, after), 0) << ::testing::PrintToString(line);
    }
    if (!session.Started()) {
        EXPECT_EQ(after, Board{});
    }
}

class RandomInput : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(RandomInput, SessionKeepsItsPositionSound) {
    Noise noise(GetParam());
    // The session draws from its own generator, so the moves it makes cannot shift the input that
    // noise produces.
    SeededRandom random(GetParam());
    auto session = std::make_unique<ProtocolSession>(random);
    LineReader reader;
    std::string stream;
    for (int i = 0; i < 3000; ++i) {
        stream += noise.Line() + noise.LineEnd();
    }
    // Fed in random pieces, so that line ends and long lines fall across reads.
    for (std::size_t at = 0; at < stream.size();) {
        // Pieces are 1 to 600 bytes long. The last may reach past the end: substr shortens it, and
        // at then exceeds the size, which ends the loop.
        const std::size_t piece = 1 + static_cast<std::size_t>(noise.Below(600));
        reader.Append(std::string_view(stream).substr(at, piece));
        at += piece;
        while (const auto line = reader.NextLine()) {
            // Must be a copy taken before the line is handled, since CheckLine compares it with
            // the session's position afterwards.
            const Board before = session->Position();
            const auto replies =
                line->Overlong ? session->HandleOverlongLine() : session->HandleLine(line->Text);
            // An overlong line is passed as empty text, so it is not judged as a TURN whatever it
            // began with.
            CheckLine(*session, line->Overlong ? "" : line->Text, before, replies);
            // A failed ASSERT inside CheckLine returns from that function alone; this check is
            // what stops the test.
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
            // After an END a new session takes over, so the rest of the stream is still put to
            // use.
            if (session->Finished()) {
                session = std::make_unique<ProtocolSession>(random);
            }
        }
    }
    const auto last = session->HandleEndOfInput();
    for (const std::string& reply : last) {
        EXPECT_TRUE(WellFormed(reply));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomInput, ::testing::Values(1u, 2u, 3u, 42u, 1000u, 77777u));

// The reader against a plain splitter of the whole stream, in random pieces.
TEST(RandomInputReader, MatchesAPlainSplit) {
    // Small against the noise, whose chunks run to 49 bytes, so that overlong lines are common.
    constexpr std::size_t kLimit = 32;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        Noise noise(seed);
        std::string stream;
        const int parts = noise.Below(40);
        for (int i = 0; i < parts; ++i) {
            stream += noise.OneIn(3) ? noise.Pick<std::string>({"\r", "\n", "\r\n"})
                                     : noise.Bytes(noise.Below(50));
        }
        std::vector<InputLine> expected;
        InputLine current;
        bool open = false;
        for (std::size_t i = 0; i < stream.size(); ++i) {
            const char c = stream[i];
            if (c == '\r' || c == '\n') {
                // The exchange also resets Overlong, so the flag does not carry over to the next
                // line.
                expected.push_back(std::exchange(current, {}));
                open = false;
                // CR LF is one line end: "a\r\n\nb" gives "a", an empty line and "b".
                if (c == '\r' && i + 1 < stream.size() && stream[i + 1] == '\n') {
                    ++i;
                }
            } else {
                open = true;
                // An overlong line keeps its first 32 bytes. Exactly 32 bytes is still a normal
                // line; the 33rd sets the flag.
                if (current.Text.size() < kLimit) {
                    current.Text.push_back(c);
                } else {
                    current.Overlong = true;
                }
            }
        }
        // A last line without a line end still counts, while "a\n" yields just one line and no
        // empty one after it.
        if (open) {
            expected.push_back(current);
        }

        LineReader reader(kLimit);
        std::vector<InputLine> actual;
        for (std::size_t at = 0; at < stream.size();) {
            // With pieces of 1 to 20 bytes, a CR and its LF often arrive in separate reads and
            // must still count as one end.
            const std::size_t piece = 1 + static_cast<std::size_t>(noise.Below(20));
            reader.Append(std::string_view(stream).substr(at, piece));
            at += piece;
            while (auto line = reader.NextLine()) {
                actual.push_back(*line);
            }
        }
        if (auto line = reader.Finish()) {
            actual.push_back(*line);
        }
        ASSERT_EQ(actual, expected) << "seed " << seed;
    }
}

// Mostly BOARD blocks of stones, good and bad, with the other lines of the noise between. The
// good stones walk the cells in steps of 7, so that a block meets a cell twice only now and then.
std::string BlockLine(Noise& noise, int& cell) {
    const auto at = [](int x, int y, int owner) {
        return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(owner);
    };
    switch (noise.Below(24)) {
        case 0:
            return "BOARD";
        case 1:
            return "DONE";
        case 2:
            return noise.Line();
        case 3:
            // The leading blank makes this no plain stone for ParsePlainStone, so bulk reading has
            // to leave it to the line path.
            return " " + at(noise.Below(20), noise.Below(20), 1);
        case 4:
            // Gives a leading zero, as in "07,3,2", and three digits from 10 up, as in "012,3,2".
            return "0" + at(noise.Below(20), noise.Below(20), 2);
        case 5:
            // Coordinates reach 20, one past the board, and owners run from 0 to 4, beyond the 1
            // to 3 of the good stones.
            return at(noise.Below(21), noise.Below(21), noise.Below(5));
        default:
            // 7 shares no factor with the 400 cells, so all of them come up before one repeats;
            // another step must keep that. From 0, the first stones lie on 0,7 then 0,14 then 1,1.
            // The caller owns cell, so the walk goes on across blocks.
            cell = (cell + 7) % (BoardSize * BoardSize);
            return at(cell / BoardSize, cell % BoardSize, 1 + noise.Below(3));
    }
}

// The program takes the plain stones of a BOARD block straight from the reader's input, ahead of
// the line by line reading; the replies and every position on the way must be those of the lines
// read one by one, wherever the reads cut the input.
TEST(RandomInputBulk, StonesTakenInBulkMatchLineByLine) {
    // Guards against an empty success: if TakePlainStones took nothing, both sessions would read
    // line by line and agree trivially.
    std::size_t takenInBulk = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        Noise noise(seed);
        std::string stream = "START 20\n";
        const int lines = noise.Below(600);
        int cell = 0;
        for (int i = 0; i < lines; ++i) {
            stream += BlockLine(noise, cell) + noise.LineEnd();
        }
        // From 5 to 404, against streams of up to 599 drawn lines, and the same for both sessions.
        const std::size_t limit = 5 + static_cast<std::size_t>(noise.Below(400));
        // Two generators with equal seeds: with a shared one, the draws of one session would
        // change the moves of the other.
        SeededRandom lineRandom(seed);
        SeededRandom bulkRandom(seed);
        ProtocolSession byLine(lineRandom, limit);
        ProtocolSession inBulk(bulkRandom, limit);
        LineReader lineReader;
        LineReader bulkReader;
        ProtocolSession::Replies lineReplies;
        ProtocolSession::Replies bulkReplies;
        const auto handle = [](ProtocolSession& session, const LineView& line,
                               ProtocolSession::Replies& replies) {
            for (std::string& reply :
                 line.Overlong ? session.HandleOverlongLine() : session.HandleLine(line.Text)) {
                replies.push_back(std::move(reply));
            }
        };
        for (std::size_t at = 0; at < stream.size() && !byLine.Finished();) {
            const std::size_t piece = 1 + static_cast<std::size_t>(noise.Below(300));
            const std::string_view bytes = std::string_view(stream).substr(at, piece);
            at += piece;
            lineReader.Append(bytes);
            while (const auto line = lineReader.NextLine()) {
                handle(byLine, *line, lineReplies);
            }
            bulkReader.Append(bytes);
            for (;;) {
                // Offered again after each line, because that line may have been the BOARD that
                // opens a block.
                const std::size_t taken = inBulk.TakePlainStones(bulkReader.Pending());
                takenInBulk += taken;
                // Has to come before NextLine, or the stones just taken would be read and handled
                // a second time.
                bulkReader.Skip(taken);
                const auto line = bulkReader.NextLine();
                if (!line) {
                    break;
                }
                handle(inBulk, *line, bulkReplies);
            }
            // Compared after every piece rather than at the end, so a stone cut in two, such as
            // "9,1" of "9,10,1", is caught at the read where the sessions part.
            ASSERT_EQ(bulkReplies, lineReplies) << "seed " << seed << " after " << at << " bytes";
            ASSERT_EQ(inBulk.Position(), byLine.Position()) << "seed " << seed;
            ASSERT_EQ(inBulk.InBlock(), byLine.InBlock()) << "seed " << seed;
        }
        // Any unended line left in the reader goes to its session before the end of input is
        // announced.
        if (const auto last = lineReader.Finish()) {
            handle(byLine, *last, lineReplies);
        }
        if (const auto last = bulkReader.Finish()) {
            handle(inBulk, *last, bulkReplies);
        }
        EXPECT_EQ(bulkReplies, lineReplies) << "seed " << seed;
        EXPECT_EQ(inBulk.HandleEndOfInput(), byLine.HandleEndOfInput()) << "seed " << seed;
    }
    // Most of the stream's bytes are stones: the bulk must have taken a good share of them.
    EXPECT_GT(takenInBulk, 100000u);
}

// The same kind of input through the program: it must end with status 0 and speak only the
// protocol.
TEST(RandomInputProgram, EndsCleanly) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        Noise noise(seed);
        std::string input;
        for (int i = 0; i < 400; ++i) {
            input += noise.Line() + noise.LineEnd();
        }
        testing::EngineProcess engine{testing::EngineUnderTest()};
        // The write may stop short: an END in the input ends the engine before the rest.
        engine.Write(input);
        // Without an END in the input, the closed pipe is what tells the engine to stop, and so
        // lets ReadToEnd reach the end of its output.
        engine.CloseInput();
        const std::optional<std::string> output = engine.ReadToEnd();
        ASSERT_TRUE(output) << "seed " << seed;
        EXPECT_EQ(engine.WaitExit(), 0) << "seed " << seed;
        std::string_view rest = *output;
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            // Every reply must be ended by a newline, the last one too. A CR before it would stay
            // in the reply and fail WellFormed.
            ASSERT_NE(end, std::string_view::npos);
            EXPECT_TRUE(WellFormed(std::string(rest.substr(0, end)))) << "seed " << seed;
            rest.remove_prefix(end + 1);
        }
    }
}

}  // namespace
}  // namespace gomoku::engine
