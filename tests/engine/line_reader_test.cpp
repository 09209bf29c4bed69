#include "engine/line_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace gomoku::engine {
namespace {

struct Split {
    std::vector<InputLine> lines;  // complete lines, then the unterminated rest if any
};

// Feeds input in pieces of at most chunk bytes, so that a CR LF may be cut between two reads.
Split Read(std::string_view input, std::size_t chunk, std::size_t maxLength = 16) {
    LineReader reader(maxLength);
    Split out;
    for (std::size_t at = 0; at < input.size(); at += chunk) {
        reader.Append(input.substr(at, chunk));
        while (auto line = reader.NextLine()) {
            out.lines.push_back(*line);
        }
    }
    if (auto last = reader.Finish()) {
        out.lines.push_back(*last);
    }
    return out;
}

struct ReaderCase {
    const char* name;
    std::string input;
    std::vector<InputLine> lines;
};
void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << c.name;
}

class LineEnds : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(LineEnds, SplitTheSameInAnyChunking) {
    const ReaderCase& c = GetParam();
    for (std::size_t chunk = 1; chunk <= c.input.size() + 1; ++chunk) {
        EXPECT_EQ(Read(c.input, chunk).lines, c.lines) << "chunks of " << chunk;
    }
}

using L = InputLine;

INSTANTIATE_TEST_SUITE_P(
    Reader, LineEnds,
    ::testing::Values(
        ReaderCase{"Lf", "ABOUT\nEND\n", {L{"ABOUT"}, L{"END"}}},
        ReaderCase{"CrLf", "ABOUT\r\nEND\r\n", {L{"ABOUT"}, L{"END"}}},
        ReaderCase{"LoneCr", "ABOUT\rEND\r", {L{"ABOUT"}, L{"END"}}},
        ReaderCase{"MixedEnds", "A\rB\r\nC\nD", {L{"A"}, L{"B"}, L{"C"}, L{"D"}}},
        // CR CR is two line ends, LF CR too; only CR LF is one.
        ReaderCase{
            "EmptyLinesKept", "A\r\rB\n\rC\n\n", {L{"A"}, L{""}, L{"B"}, L{""}, L{"C"}, L{""}}},
        ReaderCase{"NoFinalEnd", "START 20", {L{"START 20"}}}, ReaderCase{"NothingAtAll", "", {}},
        ReaderCase{"OnlyAnEnd", "\r\n", {L{""}}},
        ReaderCase{"ZeroByteKept", std::string("A\0B\n", 4), {L{std::string("A\0B", 3)}}},
        ReaderCase{"AtTheLimit", "0123456789abcdef\n", {L{"0123456789abcdef"}}},
        ReaderCase{"OverTheLimitCut",
                   "0123456789abcdefXYZ\nNEXT\n",
                   {L{"0123456789abcdef", true}, L{"NEXT"}}},
        ReaderCase{"OverlongUnterminated", std::string(40, 'x'), {L{std::string(16, 'x'), true}}}),
    [](const auto& info) { return info.param.name; });

TEST(LineReader, KeepsBoundedMemoryOnAHugeLine) {
    LineReader reader(8);
    const std::string block(1 << 16, 'A');
    for (int i = 0; i < 64; ++i) {
        reader.Append(block);
    }
    EXPECT_FALSE(reader.NextLine());
    reader.Append("\nABOUT\n");
    EXPECT_EQ(reader.NextLine(), (InputLine{"AAAAAAAA", true}));
    EXPECT_EQ(reader.NextLine(), (InputLine{"ABOUT"}));
    EXPECT_FALSE(reader.Finish());
}

// The lines handed out point into the reader: all of those taken between two appends must hold
// their own text at once, and lines left untaken must survive the next append.
TEST(LineReader, LinesTakenBetweenAppendsStayValidTogether) {
    LineReader reader;
    reader.Append("BOARD\r\n9,9,1\n10");
    EXPECT_EQ(reader.NextLine(), (InputLine{"BOARD"}));
    reader.Append(",9,2\rDONE\r\nEND");
    std::vector<LineView> lines;
    while (const auto line = reader.NextLine()) {
        lines.push_back(*line);
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (InputLine{"9,9,1"}));   // left untaken over the second append
    EXPECT_EQ(lines[1], (InputLine{"10,9,2"}));  // across the two appends
    EXPECT_EQ(lines[2], (InputLine{"DONE"}));
    reader.Append("\n");
    EXPECT_EQ(reader.NextLine(), (InputLine{"END"}));
    EXPECT_FALSE(reader.Finish());
}

TEST(LineReader, ACrEndsItsLineBeforeTheNextByteArrives) {
    LineReader reader;
    reader.Append("BEGIN\r");
    EXPECT_EQ(reader.NextLine(), (InputLine{"BEGIN"}));
    reader.Append("\nTURN 1,2\r");
    EXPECT_EQ(reader.NextLine(), (InputLine{"TURN 1,2"}));
    EXPECT_FALSE(reader.NextLine());
}

}  // namespace
}  // namespace gomoku::engine
