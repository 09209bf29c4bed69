// The real program over pipes: what a tournament manager sees.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_info.h"
#include "engine_process.h"
#include "session_support.h"

namespace gomoku::engine::testing {
namespace {

using Lines = std::vector<std::string>;

// An expected line that ends in " *" stands for any line with that beginning and some text.
bool Matches(const std::string& expected, const std::string& actual) {
    if (expected.size() >= 2 && expected.ends_with(" *")) {
        const std::string head = expected.substr(0, expected.size() - 1);
        return actual.size() > head.size() && actual.starts_with(head);
    }
    return expected == actual;
}

struct RunResult {
    Lines lines;
    std::optional<int> status;
};

// Writes the whole input, closes it and collects every line until the engine exits.
RunResult RunEngine(const std::string& input) {
    EngineProcess engine{EngineUnderTest()};
    RunResult result;
    EXPECT_TRUE(engine.Write(input));
    engine.CloseInput();
    const std::optional<std::string> output = engine.ReadToEnd();
    EXPECT_TRUE(output) << "the engine did not close its output in time";
    result.status = engine.WaitExit();
    const std::string text = output.value_or("");
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        EXPECT_NE(end, std::string_view::npos) << "last reply has no line end";
        result.lines.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    return result;
}

struct Transcript {
    const char* name;
    std::string input;
    Lines output;
};
void PrintTo(const Transcript& t, std::ostream* os) {
    *os << t.name;
}

class Transcripts : public ::testing::TestWithParam<Transcript> {};

TEST_P(Transcripts, ProduceTheirReplies) {
    const Transcript& t = GetParam();
    const RunResult run = RunEngine(t.input);
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), t.output.size()) << ::testing::PrintToString(run.lines);
    for (std::size_t i = 0; i < t.output.size(); ++i) {
        EXPECT_TRUE(Matches(t.output[i], run.lines[i]))
            << "line " << i << ": expected " << t.output[i] << ", got " << run.lines[i];
    }
}

std::string Start() {
    return "START 20\n";
}
std::string Board(const std::vector<Stone>& stones) {
    return BoardBlock(stones);
}
// Own (F 1) and opponent (F 2) stones.
std::vector<Stone> Own(int x, int y, int dx, int dy, int n) {
    return Row(x, y, dx, dy, n, 1);
}
std::vector<Stone> Opp(int x, int y, int dx, int dy, int n) {
    return Row(x, y, dx, dy, n, 2);
}

const std::string kAbout = "name=\"pbrain-kestrova\", version=\"" + std::string(EngineVersion) +
                           "\", author=\"Kestrova\", country=\"CN\"";
const std::string kNoSwap = "ERROR SWAP2BOARD: swap2 is not supported; the position is unchanged";

std::string Repeat(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += line;
    }
    return text;
}

// Positions where a pattern rule, not the random default, decides the engine's move.
INSTANTIATE_TEST_SUITE_P(
    Rules, Transcripts,
    ::testing::Values(
        Transcript{"WinBeforeBlock",
                   Start() + Board(Own(4, 10, 1, 0, 4) + Opp(3, 10, 0, 0, 1) + Opp(10, 2, 0, 1, 4)),
                   {"OK", "8,10"}},
        Transcript{"FirstOfTwoWinningCells", Start() + Board(Own(6, 8, 1, 0, 4)), {"OK", "5,8"}},
        Transcript{"BlockFive", Start() + Board(Opp(10, 2, 0, 1, 4)), {"OK", "10,1"}},
        Transcript{"OwnSplitThree",
                   Start() + Board(Own(4, 7, 1, 0, 2) + Own(7, 7, 0, 0, 1) + Opp(2, 12, 0, 1, 1) +
                                   Opp(2, 14, 0, 1, 2)),
                   {"OK", "6,7"}},
        Transcript{"BlockSplitThree",
                   Start() + Board(Opp(10, 4, 0, 0, 1) + Opp(10, 6, 0, 1, 2)),
                   {"OK", "10,5"}},
        Transcript{"ExtendOwnThreeBeforeBlockingOpenThree",
                   Start() + Board(Own(3, 15, 1, 0, 3) + Opp(10, 5, 0, 1, 3)),
                   {"OK", "2,15"}},
        Transcript{"ExtendOwnThreeAfterItWhenBeforeIsTaken",
                   Start() + Board(Own(6, 10, 1, 0, 3) + Opp(5, 10, 0, 0, 1)),
                   {"OK", "9,10"}},
        Transcript{"ExtendOwnThreeOnTheRisingDiagonal",
                   Start() + Board(Own(8, 7, 1, -1, 3)),
                   {"OK", "11,4"}},
        Transcript{"BlockOpenThreeAtSmallerX", Start() + Board(Opp(6, 6, 1, 0, 3)), {"OK", "5,6"}},
        Transcript{"ExtendPairAfterIt", Start() + Board(Own(0, 0, 1, 1, 3)), {"OK", "3,3"}},
        Transcript{"ExtendPairAwayFromTheOpponent",
                   Start() + Board(Own(10, 10, 1, 0, 2) + Opp(9, 10, 0, 0, 1)),
                   {"OK", "12,10"}},
        // Owner 3 counts as the opponent's: the three is blocked.
        Transcript{
            "OwnerThreeIsTheOpponents", Start() + Board(Row(6, 6, 1, 0, 3, 3)), {"OK", "5,6"}},
        // The block of an open three, then of the four it became, by TURN.
        Transcript{"TurnByTurn",
                   Start() + Board(Opp(10, 2, 0, 1, 3)) + "TURN 10,5\n",
                   {"OK", "10,1", "10,6"}},
        Transcript{
            "TakebackThenReplay",
            Start() + Board(Opp(10, 2, 0, 1, 3)) + "TAKEBACK 10,1\nTAKEBACK 10,4\n" + "TURN 10,4\n",
            {"OK", "10,1", "OK", "OK", "10,1"}},
        Transcript{"RectStart", "RECTSTART 20,20\n" + Board(Opp(6, 6, 1, 0, 3)), {"OK", "5,6"}},
        // Under the exact-five rule a six does not win and the manager goes on. With a line of
        // five or more standing, every trial stone finds a five, so the player takes the first
        // empty cell, column by column.
        Transcript{"ExactFiveGoesOnAfterOwnOverline",
                   "INFO rule 1\n" + Start() +
                       Board(Own(4, 10, 1, 0, 4) + Own(9, 10, 0, 0, 1) + Opp(3, 10, 7, 0, 2) +
                             Opp(0, 5, 15, 10, 2)) +
                       "TURN 0,0\nTURN 0,2\n",
                   {RuleMessage(1), "OK", "8,10", "0,1", "0,3"}},
        Transcript{"ExactFiveGoesOnAfterOpponentsOverline",
                   "INFO rule 1\n" + Start() + Board(Opp(10, 2, 0, 1, 4) + Opp(10, 7, 0, 0, 1)) +
                       "TURN 10,6\nTURN 0,1\nTURN 19,19\n",
                   {RuleMessage(1), "OK", "10,1", "0,0", "0,2", "0,3"}}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Protocol, Transcripts,
    ::testing::Values(
        Transcript{"About", "ABOUT\n", {kAbout}},
        Transcript{
            "LineEnds", "ABOUT\r\nABOUT\rABOUT\n\n\r\n\r\rABOUT", {kAbout, kAbout, kAbout, kAbout}},
        Transcript{"InfoIsSilent",
                   "INFO timeout_turn 1000\nINFO timeout_match 100000\nINFO time_left 100000\n"
                   "INFO max_memory 0\nINFO rule 0\nABOUT\n",
                   {kAbout}},
        Transcript{"MalformedInfoIsSilent",
                   "INFO time_left 5.5\nINFO timeout_turn\nINFO\nINFO rule x\nINFO no_such_key 1\n"
                   "INFO rule 99999999999999999999\nINFO rule 1.5\nSTART 20\nABOUT\n",
                   {"OK", kAbout}},
        // The rule before the first START and after it, as managers send it both ways.
        Transcript{"RuleMessageInEveryGame",
                   "INFO rule 1\nINFO rule 1\nSTART 20\nRESTART\nSTART 20\nINFO rule 4\n"
                   "RESTART\nINFO rule 4\nINFO rule 0\nRESTART\nINFO rule 2\n",
                   {RuleMessage(1), "OK", RuleMessage(1), "OK", RuleMessage(1), "OK",
                    RuleMessage(4), RuleMessage(4), "OK", "OK", RuleMessage(2)}},
        Transcript{"UnknownAndLowerCase",
                   "start 20\nPLAY 1,1\n",
                   {"UNKNOWN command 'start'", "UNKNOWN command 'PLAY'"}},
        Transcript{"EndStopsReading", "START 20\nEND\nABOUT\n", {"OK"}},
        Transcript{"EndAsLastBytes", "START 20\nEND", {"OK"}},
        Transcript{"OtherSizes",
                   "START 15\nRECTSTART 20,15\nSTART\nSTART 99999999999999999999\n",
                   {"ERROR START: *", "ERROR RECTSTART: *", "ERROR START: *", "ERROR START: *"}},
        Transcript{"BeforeStart",
                   "BEGIN\nTURN 1,1\nTAKEBACK 1,1\nRESTART\nBOARD\n1,1,1\nDONE\n",
                   {"ERROR BEGIN: *", "ERROR TURN: *", "ERROR TAKEBACK: *", "ERROR RESTART: *",
                    "ERROR BOARD: *"}},
        Transcript{
            "SwapTwoWithoutStones", "START 20\nSWAP2BOARD\nDONE\nABOUT\n", {"OK", kNoSwap, kAbout}},
        Transcript{"SwapTwoWithThreeStones",
                   "START 20\nSWAP2BOARD\n9,9\n9,10\n10,10\nDONE\nABOUT\n",
                   {"OK", kNoSwap, kAbout}},
        // A block the engine does not know gets its one reply, the stones after it none.
        Transcript{"UnknownBlock",
                   "START 20\nYXBOARD\n9,9,1\n9,10,2\nDONE\nABOUT\n",
                   {"OK", "UNKNOWN command 'YXBOARD'", kAbout}},
        // After an unknown command only lines of numbers are its block; any other line is
        // answered on its own, in every kind of line end.
        Transcript{"UnknownBlockEndsAtALineThatIsNoStone",
                   "START 20\nYXBOARD\n9,9,1\n#x\n9,10,2\nDONE\nABOUT\n",
                   {"OK", "UNKNOWN command 'YXBOARD'", "UNKNOWN command '#x'", kAbout}},
        Transcript{"UnknownBlockWithCrLf",
                   "START 20\r\nYXSWAP\r\n9,9\r\n-\r\nDONE\r\nABOUT\rYXBOARD\r1,1,1\rDONE\r",
                   {"OK", "UNKNOWN command 'YXSWAP'", "UNKNOWN command '-'", kAbout,
                    "UNKNOWN command 'YXBOARD'"}},
        Transcript{"UnknownBlockEndsAtALongLine",
                   "START 20\nYXBOARD\n9,9\n" + std::string(20000, '1') + "\n9,9\nDONE\nABOUT\n",
                   {"OK", "UNKNOWN command 'YXBOARD'", "ERROR line too long; ignored",
                    "UNKNOWN command '9,9'", kAbout}},
        // The command that cuts a block short is the one that is answered.
        Transcript{"BoardCutByACommand",
                   Start() + Board(Opp(6, 6, 1, 0, 3)) + "BOARD\n0,0,1\nTAKEBACK 5,6\n" +
                       "TURN 9,6\nBOARD\n0,1,1\nINFO rule 0\nABOUT\n",
                   {"OK", "5,6", "OK", "5,6", kAbout}},
        // More lines than cells: refused at the first line too many, then read to DONE.
        Transcript{"BoardOfMoreLinesThanCells",
                   Start() + "BOARD\n" + Repeat("0,0,1\n", 401) + Repeat("1,1,1\n", 1000) +
                       "DONE\nABOUT\n",
                   {"OK",
                    "ERROR BOARD: more than 400 lines; the block is dropped up to its DONE and the "
                    "position is unchanged",
                    kAbout}},
        Transcript{"BoardOfAsManyLinesAsCells",
                   Start() + Board(FullBoardWithoutFive()),
                   {"OK", "ERROR no move: the board is full"}},
        // In binary mode a Ctrl-Z byte is a byte like any other, also on Windows.
        Transcript{"ControlZIsNoEndOfInput",
                   "ABOUT\n\x1a\nABOUT\n",
                   {kAbout, "UNKNOWN command '?'", kAbout}},
        Transcript{"BoardCutByEndOfInput",
                   "START 20\nBOARD\n1,1,1\n2,2,2\n",
                   {"OK", "ERROR BOARD: input ended before DONE; the position is unchanged"}},
        Transcript{"LongLine",
                   std::string(200000, 'A') + "\nABOUT\n",
                   {"ERROR line too long; ignored", kAbout}},
        // The manager decides when a game is over: after a five the engine plays on.
        Transcript{"MoveAfterFive",
                   Start() + Board(Own(4, 10, 1, 0, 4) + Opp(3, 10, 0, 0, 1)) + "TURN 0,0\n",
                   {"OK", "8,10", "0,1"}},
        // The engine's four on the diagonal wins at (4, 4) whatever came between, as long as
        // nothing bad reached the board.
        Transcript{
            "BadInputsKeepThePosition",
            Start() + Board(Own(0, 0, 1, 1, 3) + Opp(10, 10, 0, 0, 1)) +
                "TURN 20,5\nTURN 5,-1\nTURN 3,3\nTURN 10,10\nTURN 1\nTURN x,y\n"
                "TURN 4294967300,4\nTURN 99999999999999999999,1\nTAKEBACK 4,4\n"
                "BEGIN\nDONE\n" +
                "BOARD\n4,4,2\n4,4,1\nDONE\n" + "BOARD\n5,5,2\n" + "TURN 19,19\n",
            {"OK", "3,3", "ERROR TURN: *", "ERROR TURN: *", "ERROR TURN: *", "ERROR TURN: *",
             "ERROR TURN: *", "ERROR TURN: *", "ERROR TURN: *", "ERROR TURN: *",
             "ERROR TAKEBACK: *", "ERROR BEGIN: *", "ERROR DONE: *", "ERROR BOARD: *", "4,4"}}),
    [](const auto& info) { return info.param.name; });

TEST(EngineProgram, AnswersEachLineBeforeTheNextArrives) {
    EngineProcess engine{EngineUnderTest()};
    ASSERT_TRUE(engine.WriteLine("START 20"));
    EXPECT_EQ(engine.ReadLine(), "OK");
    ASSERT_TRUE(engine.Write("BEGIN\r"));
    const std::optional<std::string> opening = engine.ReadLine();
    ASSERT_TRUE(opening);
    int x = -1;
    int y = -1;
    char comma = 0;
    std::istringstream(*opening) >> x >> comma >> y;
    EXPECT_EQ(comma, ',');
    EXPECT_GE(x, 5);
    EXPECT_LE(x, 14);
    EXPECT_GE(y, 5);
    EXPECT_LE(y, 14);
    EXPECT_EQ(*opening, std::to_string(x) + "," + std::to_string(y));

    // END needs no end of input to take effect.
    ASSERT_TRUE(engine.WriteLine("END"));
    EXPECT_EQ(engine.ReadToEnd(), "");
    EXPECT_EQ(engine.WaitExit(), 0);
}

TEST(EngineProgram, ExitsAtEndOfInputWithoutCommands) {
    EngineProcess engine{EngineUnderTest()};
    engine.CloseInput();
    EXPECT_EQ(engine.ReadToEnd(), "");
    EXPECT_EQ(engine.WaitExit(), 0);
}

}  // namespace
}  // namespace gomoku::engine::testing
