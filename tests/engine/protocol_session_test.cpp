#include "engine/protocol_session.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/engine_info.h"
#include "game/five_in_row.h"
#include "session_support.h"
#include "support/scripted_random.h"

namespace gomoku::engine {
namespace {

using testing::BoardBlock;
using testing::Feed;
using testing::FullBoardWithoutFive;
using testing::Row;
using testing::RuleMessage;
using testing::Stone;
using Replies = ProtocolSession::Replies;

class Session : public ::testing::Test {
  protected:
    SeededRandom random{20240607};
    ProtocolSession session{random};
};

TEST_F(Session, AboutNamesTheEngine) {
    const std::string expected = "name=\"" + std::string(EngineName) + "\", version=\"" +
                                 std::string(EngineVersion) + "\", author=\"Kestrova\", " +
                                 "country=\"CN\"";
    EXPECT_EQ(Feed(session, "ABOUT"), Replies{expected});
    EXPECT_EQ(EngineName, "pbrain-kestrova");
    EXPECT_FALSE(EngineVersion.empty());
}

struct StartCase {
    const char* name;
    const char* line;
    const char* reply;
};
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class Starting : public Session, public ::testing::WithParamInterface<StartCase> {};

TEST_P(Starting, AcceptsOnlyTheTwentyBoard) {
    const StartCase& c = GetParam();
    EXPECT_EQ(Feed(session, c.line), Replies{c.reply});
    EXPECT_EQ(session.Started(), std::string(c.reply) == "OK");
}

INSTANTIATE_TEST_SUITE_P(
    Start, Starting,
    ::testing::Values(
        StartCase{"Twenty", "START 20", "OK"}, StartCase{"Blanks", " START \t20  ", "OK"},
        StartCase{"Fifteen", "START 15",
                  "ERROR START: unsupported board size 15; only 20 is supported"},
        StartCase{"NoSize", "START", "ERROR START: a number is missing; expected START 20"},
        StartCase{"NotANumber", "START 20x",
                  "ERROR START: malformed number '20x'; expected START 20"},
        StartCase{"Overflow", "START 99999999999999999999",
                  "ERROR START: number '99999999999999999999' is too large; expected START 20"},
        StartCase{"RectTwenty", "RECTSTART 20,20", "OK"},
        StartCase{"RectOther", "RECTSTART 20,19",
                  "ERROR RECTSTART: unsupported board size 20,19; only 20,20 is supported"},
        StartCase{"RectOneNumber", "RECTSTART 20",
                  "ERROR RECTSTART: expected RECTSTART 20,20, got '20'"}),
    [](const auto& info) { return info.param.name; });

TEST_F(Session, GameCommandsWaitForStart) {
    for (const char* line : {"BEGIN", "TURN 5,5", "TAKEBACK 5,5", "RESTART"}) {
        const std::string word = std::string(line).substr(0, std::string(line).find(' '));
        EXPECT_EQ(Feed(session, line),
                  Replies{"ERROR " + word + ": no game started; send START 20 first"});
    }
    // The block is read to its end, so its lines do not come back as unknown commands.
    EXPECT_EQ(Feed(session, BoardBlock({{1, 1, 1}, {2, 2, 2}})),
              Replies{"ERROR BOARD: no game started; send START 20 first; the position is "
                      "unchanged"});
    EXPECT_EQ(session.Position(), Board{});
    EXPECT_FALSE(session.Started());
}

// On a fixed position each bad input gets its reply and leaves every cell as it was.
struct BadInput {
    const char* name;
    const char* input;
    Replies replies;
};
void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.name;
}

class BadInputs : public Session, public ::testing::WithParamInterface<BadInput> {
  protected:
    void SetUp() override {
        ASSERT_EQ(Feed(session,
                       "START 20\n" + BoardBlock(Row(0, 0, 1, 1, 3, 1) + Row(10, 10, 0, 0, 1, 2))),
                  (Replies{"OK", "3,3"}));
    }
};

TEST_P(BadInputs, ReplyAndLeaveThePosition) {
    const Board before = session.Position();
    EXPECT_EQ(Feed(session, GetParam().input), GetParam().replies);
    EXPECT_EQ(session.Position(), before);
    EXPECT_TRUE(session.Started());
    // Nothing is left open that would swallow the next command.
    EXPECT_EQ(Feed(session, "RESTART"), Replies{"OK"});
}

INSTANTIATE_TEST_SUITE_P(
    Protocol, BadInputs,
    ::testing::Values(
        BadInput{"ColumnTooLarge", "TURN 20,5", {"ERROR TURN: coordinates 20,5 are outside 0..19"}},
        BadInput{"RowNegative", "TURN 5,-1", {"ERROR TURN: coordinates 5,-1 are outside 0..19"}},
        BadInput{"WrapsAroundInThirtyTwoBits",
                 "TURN 4294967301,1",
                 {"ERROR TURN: coordinates 4294967301,1 are outside 0..19"}},
        BadInput{"Overflow",
                 "TURN 99999999999999999999,1",
                 {"ERROR TURN: number '99999999999999999999' is too large in "
                  "'99999999999999999999,1'"}},
        BadInput{"OwnStone", "TURN 3,3", {"ERROR TURN: cell 3,3 is already taken"}},
        BadInput{"OpponentStone", "TURN 10,10", {"ERROR TURN: cell 10,10 is already taken"}},
        BadInput{"OneNumber", "TURN 5", {"ERROR TURN: expected X,Y, got '5'"}},
        BadInput{"ThreeNumbers", "TURN 5,5,5", {"ERROR TURN: expected X,Y, got '5,5,5'"}},
        BadInput{"NoArguments", "TURN", {"ERROR TURN: expected X,Y, got ''"}},
        BadInput{"Letter", "TURN a,5", {"ERROR TURN: malformed number 'a' in 'a,5'"}},
        BadInput{"PlusSign", "TURN 5,+5", {"ERROR TURN: malformed number '+5' in '5,+5'"}},
        BadInput{"MissingNumber", "TURN 5,", {"ERROR TURN: a number is missing in '5,'"}},
        BadInput{"TakebackEmpty", "TAKEBACK 5,5", {"ERROR TAKEBACK: cell 5,5 is empty"}},
        BadInput{
            "TakebackOff", "TAKEBACK 0,20", {"ERROR TAKEBACK: coordinates 0,20 are outside 0..19"}},
        BadInput{"BeginMidGame", "BEGIN", {"ERROR BEGIN: the engine opens only on an empty board"}},
        BadInput{"BeginWithArgument", "BEGIN 1", {"ERROR BEGIN: takes no arguments"}},
        BadInput{"RestartWithArgument", "RESTART 1", {"ERROR RESTART: takes no arguments"}},
        BadInput{"AboutWithArgument", "ABOUT me", {"ERROR ABOUT: takes no arguments"}},
        BadInput{"StartOtherSize",
                 "START 19",
                 {"ERROR START: unsupported board size 19; only 20 is supported"}},
        BadInput{"DoneAlone", "DONE", {"ERROR DONE: no BOARD block is open"}},
        BadInput{"LowerCase", "turn 5,5", {"UNKNOWN command 'turn'"}},
        BadInput{"Unknown", "SWAP2", {"UNKNOWN command 'SWAP2'"}},
        BadInput{"ControlBytes", "\x01\x7f\xff", {"UNKNOWN command '\?\?\?'"}},
        BadInput{"LongWordCut",
                 "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
                 {"UNKNOWN command 'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX...'"}},
        BadInput{"BoardCellTwice",
                 "BOARD\n5,5,1\n5,5,2\nDONE",
                 {"ERROR BOARD: line 2: cell 5,5 is given twice; the position is unchanged"}},
        BadInput{"BoardOwnerFour",
                 "BOARD\n5,5,4\nDONE",
                 {"ERROR BOARD: line 1: stone owner 4 is not 1, 2 or 3; the position is "
                  "unchanged"}},
        BadInput{"BoardOwnerMissing",
                 "BOARD\n6,6,1\n5,5\nDONE",
                 {"ERROR BOARD: line 2: expected X,Y,F, got '5,5'; the position is unchanged"}},
        BadInput{"BoardOffTheBoard",
                 "BOARD\n20,5,1\nDONE",
                 {"ERROR BOARD: line 1: coordinates 20,5 are outside 0..19; the position is "
                  "unchanged"}},
        BadInput{
            "BoardJunkLine",
            "BOARD\n# comment\nDONE",
            {"ERROR BOARD: line 1: expected X,Y,F, got '# comment'; the position is unchanged"}},
        BadInput{"BoardWithArgument",
                 "BOARD 3\n5,5,1\nDONE",
                 {"ERROR BOARD: BOARD takes no arguments; the position is unchanged"}},
        BadInput{"DoneWithArgument",
                 "BOARD\n5,5,1\nDONE 1",
                 {"ERROR BOARD: DONE takes no arguments; the position is unchanged"}},
        // The block is dropped at the word; the DONE then closes the unknown command's lines.
        BadInput{"BoardLowerCaseDone", "BOARD\n5,5,1\ndone\nDONE", {"UNKNOWN command 'done'"}},
        BadInput{"SwapTwoWithoutStones",
                 "SWAP2BOARD\nDONE",
                 {"ERROR SWAP2BOARD: swap2 is not supported; the position is unchanged"}},
        BadInput{"SwapTwoWithThreeStones",
                 "SWAP2BOARD\n9,9\n9,10\n10,10\nDONE",
                 {"ERROR SWAP2BOARD: swap2 is not supported; the position is unchanged"}},
        BadInput{"UnknownBlock", "YXBOARD\n9,9,1\n9,10,2\nDONE", {"UNKNOWN command 'YXBOARD'"}},
        // Lines of numbers with no block open, as when the BOARD line was lost.
        BadInput{"StonesWithoutBlock", "9,9,1\n9,10,2\nDONE", {"UNKNOWN command '9,9,1'"}}),
    [](const auto& info) { return info.param.name; });

// After a command the engine does not know, lines of two or three numbers and the DONE that
// closes them are its block and get no reply; any other line is read as a line of its own.
struct UnknownBlockCase {
    const char* name;
    const char* input;
    Replies replies;
};
void PrintTo(const UnknownBlockCase& c, std::ostream* os) {
    *os << c.name;
}

class UnknownBlocks : public Session, public ::testing::WithParamInterface<UnknownBlockCase> {
  protected:
    void SetUp() override { ASSERT_EQ(Feed(session, "START 20"), Replies{"OK"}); }
};

TEST_P(UnknownBlocks, TakeOnlyLinesOfNumbers) {
    EXPECT_EQ(Feed(session, GetParam().input), GetParam().replies);
    EXPECT_FALSE(session.InBlock());
    EXPECT_EQ(session.Position(), Board{});
}

INSTANTIATE_TEST_SUITE_P(
    Protocol, UnknownBlocks,
    ::testing::Values(
        UnknownBlockCase{"Stones", "YXBOARD\n9,9,1\n9,10,2\nDONE", {"UNKNOWN command 'YXBOARD'"}},
        UnknownBlockCase{"Cells", "YXSWAP\n9,9\n10,10\nDONE", {"UNKNOWN command 'YXSWAP'"}},
        UnknownBlockCase{"BlanksSignsAndLargeValues",
                         "YXBOARD\n 9 , 9 ,\t1\n-1,30,7\n99999999999999999999,1\nDONE",
                         {"UNKNOWN command 'YXBOARD'"}},
        UnknownBlockCase{
            "BlankLinesBetween", "YXBOARD\n\n  \n9,9,1\n\nDONE", {"UNKNOWN command 'YXBOARD'"}},
        UnknownBlockCase{
            "DoneWithArgument", "YXBOARD\n9,9,1\nDONE 1", {"UNKNOWN command 'YXBOARD'"}},
        UnknownBlockCase{"NothingButDone", "YXBOARD\nDONE", {"UNKNOWN command 'YXBOARD'"}},
        // The line that is no stone ends the block and gets its own reply; its own block then
        // takes the stones that follow.
        UnknownBlockCase{"Comment",
                         "YXBOARD\n9,9,1\n# note\n9,10,2\nDONE",
                         {"UNKNOWN command 'YXBOARD'", "UNKNOWN command '#'"}},
        UnknownBlockCase{
            "OneNumber", "YXFOO\n5\nDONE", {"UNKNOWN command 'YXFOO'", "UNKNOWN command '5'"}},
        UnknownBlockCase{"FourNumbers",
                         "YXFOO\n1,2,3,4\nDONE",
                         {"UNKNOWN command 'YXFOO'", "UNKNOWN command '1,2,3,4'"}},
        UnknownBlockCase{"EmptyField",
                         "YXFOO\n9,,9\nDONE",
                         {"UNKNOWN command 'YXFOO'", "UNKNOWN command '9,,9'"}},
        UnknownBlockCase{
            "PlusSign", "YXFOO\n+9,9\nDONE", {"UNKNOWN command 'YXFOO'", "UNKNOWN command '+9,9'"}},
        UnknownBlockCase{"Fraction",
                         "YXFOO\n9.5,9\nDONE",
                         {"UNKNOWN command 'YXFOO'", "UNKNOWN command '9.5,9'"}},
        UnknownBlockCase{
            "ControlByte", "YXFOO\n\x1a\nDONE", {"UNKNOWN command 'YXFOO'", "UNKNOWN command '?'"}},
        // A command ends the block and is carried out.
        UnknownBlockCase{"Command",
                         "YXFOO\n9,9\nTAKEBACK 9,9\nDONE",
                         {"UNKNOWN command 'YXFOO'", "ERROR TAKEBACK: cell 9,9 is empty",
                          "ERROR DONE: no BOARD block is open"}},
        // The blocks the engine knows still take any line that is not a word, and refuse it at
        // DONE.
        UnknownBlockCase{"SwapTwoTakesAnyLine",
                         "SWAP2BOARD\n9,9\n# note\n\x1a\nDONE",
                         {"ERROR SWAP2BOARD: swap2 is not supported; the position is unchanged"}},
        UnknownBlockCase{
            "BoardTakesAnyLine",
            "BOARD\n9,9,1\n5\n# note\nDONE",
            {"ERROR BOARD: line 2: expected X,Y,F, got '5'; the position is unchanged"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(Session, OverlongLineIsRefused) {
    Feed(session, "START 20");
    EXPECT_EQ(session.HandleOverlongLine(), Replies{"ERROR line too long; ignored"});
    // Inside a block it spoils the block, which then says so once at DONE.
    Feed(session, "BOARD\n1,1,1");
    EXPECT_EQ(session.HandleOverlongLine(), Replies{});
    EXPECT_EQ(Feed(session, "2,2,2\nDONE"),
              Replies{"ERROR BOARD: line too long; ignored; the position is unchanged"});
    EXPECT_EQ(session.Position(), Board{});
}

TEST_F(Session, OverlongLineEndsAnUnknownBlock) {
    Feed(session, "START 20");
    EXPECT_EQ(Feed(session, "YXBOARD\n9,9,1"), Replies{"UNKNOWN command 'YXBOARD'"});
    EXPECT_EQ(session.HandleOverlongLine(), Replies{"ERROR line too long; ignored"});
    EXPECT_FALSE(session.InBlock());
    EXPECT_EQ(Feed(session, "DONE"), Replies{"ERROR DONE: no BOARD block is open"});
}

TEST_F(Session, BoardOwnersBecomeCellValues) {
    Feed(session, "START 20");
    const Replies replies = Feed(session, BoardBlock({{1, 1, 1}, {2, 17, 2}, {18, 3, 3}}));
    ASSERT_EQ(replies.size(), 1u);
    const Board& board = session.Position();
    EXPECT_EQ(board[1][1], ComputerStone);
    EXPECT_EQ(board[2][17], UserStone);
    EXPECT_EQ(board[18][3], UserStone);
    EXPECT_EQ(board.CountStones(ComputerStone), 2);  // with the engine's answer
    EXPECT_EQ(board.CountStones(UserStone), 2);
}

TEST_F(Session, BoardReplacesThePositionOnlyAtDone) {
    Feed(session, "START 20\nTURN 0,0");
    const Board before = session.Position();
    EXPECT_EQ(Feed(session, "BOARD\n9,9,1\n9,10,2"), Replies{});
    EXPECT_TRUE(session.InBlock());
    EXPECT_EQ(session.Position(), before);

    // The two own stones at (9, 9), (10, 9) are extended at the end before them.
    EXPECT_EQ(Feed(session, "10,9,1\nDONE"), Replies{"8,9"});
    EXPECT_EQ(session.Position()[0][0], Empty);
    EXPECT_EQ(session.Position().CountStones(ComputerStone), 3);
}

// The manager has moved on: the command's reply is the only one, and the block's stones are not
// played.
TEST_F(Session, CommandInsideBoardBlockAbandonsItAndRuns) {
    Feed(session, "START 20\nTURN 0,0");
    const Board before = session.Position();
    EXPECT_EQ(Feed(session, "BOARD\n9,9,1\nTAKEBACK 0,0"), Replies{"OK"});
    EXPECT_FALSE(session.InBlock());
    EXPECT_EQ(before.CountStones(Empty) + 1, session.Position().CountStones(Empty));
    EXPECT_EQ(session.Position()[9][9], Empty);

    // A command without a reply of its own leaves nothing to say.
    EXPECT_EQ(Feed(session, "BOARD\n9,9,1\nINFO rule 0\nSWAP2BOARD\n9,9\nEND"), Replies{});
    EXPECT_EQ(session.Position()[9][9], Empty);
}

TEST_F(Session, EndOfInputInsideBoardBlock) {
    Feed(session, "START 20\nTURN 4,4");
    const Board before = session.Position();
    Feed(session, "BOARD\n1,1,1");
    EXPECT_EQ(session.HandleEndOfInput(),
              Replies{"ERROR BOARD: input ended before DONE; the position is unchanged"});
    EXPECT_TRUE(session.Finished());
    EXPECT_EQ(session.Position(), before);
}

// No block may be longer than the board has cells; here the limit is 3 lines. The line past the
// limit is refused at once, and what follows, up to DONE, is read without a word and without
// being counted.
class ShortBlocks : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(Feed(session, "START 20\n" + BoardBlock(Row(9, 9, 1, 0, 3, 2))),
                  (Replies{"OK", "8,9"}));
    }

    SeededRandom random{7};
    ProtocolSession session{random, 3};
};

TEST_F(ShortBlocks, RefuseTheLinePastTheLimitAndSkipToDone) {
    const Board before = session.Position();

    EXPECT_EQ(Feed(session, "BOARD\n0,0,1\n0,1,1\n0,2,1"), Replies{});
    EXPECT_EQ(Feed(session, "0,3,1"),
              Replies{"ERROR BOARD: more than 3 lines; the block is dropped up to its DONE and "
                      "the position is unchanged"});
    for (int i = 0; i < 100000; ++i) {
        ASSERT_EQ(session.HandleLine("1,1,1"), Replies{});
    }
    EXPECT_EQ(session.HandleOverlongLine(), Replies{});
    EXPECT_TRUE(session.InBlock());
    EXPECT_EQ(Feed(session, "DONE"), Replies{});
    EXPECT_FALSE(session.InBlock());
    EXPECT_EQ(session.Position(), before);

    // A bad line before the limit does not stop the count; nor does a refused block.
    EXPECT_EQ(Feed(session, "BOARD\n0,0,9\n0,1,1\n0,2,1\n0,3,1\nDONE"),
              Replies{"ERROR BOARD: more than 3 lines; the block is dropped up to its DONE and "
                      "the position is unchanged"});
    EXPECT_EQ(Feed(session, "SWAP2BOARD\n1,1\n2,2\n3,3\n4,4\n5,5\nDONE"),
              Replies{"ERROR SWAP2BOARD: more than 3 lines; the block is dropped up to its DONE "
                      "and the position is unchanged"});
    // The end of input after the refusal adds nothing.
    Feed(session, "BOARD\n1,1,1\n2,2,2\n3,3,1\n4,4,2");
    EXPECT_EQ(session.HandleEndOfInput(), Replies{});
    EXPECT_EQ(session.Position(), before);
}

// Up to the limit the block is a position: here three lines, the last one an overlong line.
TEST_F(ShortBlocks, TakeABlockOfExactlyTheLimit) {
    EXPECT_EQ(Feed(session, "BOARD\n9,9,1\n10,9,1"), Replies{});
    EXPECT_EQ(session.HandleOverlongLine(), Replies{});
    EXPECT_EQ(Feed(session, "DONE"),
              Replies{"ERROR BOARD: line too long; ignored; the position is unchanged"});
    EXPECT_EQ(Feed(session, "BOARD\n9,9,1\n10,9,1\n5,5,2\nDONE"), Replies{"8,9"});
    EXPECT_EQ(ProtocolSession::DefaultMaxBlockLines, 400u);
}

TEST_F(Session, EmptyBoardBlockIsAnOpening) {
    Feed(session, "START 20");
    const Replies replies = Feed(session, "BOARD\nDONE");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(session.Position().CountStones(ComputerStone), 1);
}

TEST(SessionMoves, BeginPlaysTheDefaultCellOfTheDraws) {
    gomoku::testing::ScriptedRandom random{3, 4};
    ProtocolSession session(random);
    EXPECT_EQ(Feed(session, "START 20\nBEGIN"), (Replies{"OK", "8,9"}));
    EXPECT_EQ(session.Position()[8][9], ComputerStone);
    EXPECT_EQ(random.Consumed(), 2u);
}

TEST_F(Session, TurnPlacesTheOpponentsStoneThenAnswers) {
    // The open three is blocked at its end with the smaller Y, then the four at its other end.
    EXPECT_EQ(Feed(session, "START 20\n" + BoardBlock(Row(10, 2, 0, 1, 3, 2))),
              (Replies{"OK", "10,1"}));
    EXPECT_EQ(Feed(session, "TURN 10,5"), Replies{"10,6"});
    EXPECT_EQ(session.Position()[10][5], UserStone);
    EXPECT_EQ(session.Position()[10][6], ComputerStone);
}

// Whether a five ends the game depends on the rule, and is the manager's to say: the engine plays
// on. With a five standing, every trial stone of the player finds one, so it takes the first
// empty cell, column by column.
TEST_F(Session, PlaysOnAfterAFive) {
    Feed(session, "START 20\n" + BoardBlock(Row(10, 2, 0, 1, 4, 2)));
    ASSERT_EQ(session.Position()[10][1], ComputerStone);
    EXPECT_EQ(Feed(session, "TURN 10,6\nTURN 0,1"), (Replies{"0,0", "0,2"}));
    EXPECT_EQ(session.Position()[10][6], UserStone);

    // The engine's own five, and the manager goes on.
    EXPECT_EQ(Feed(session, BoardBlock(Row(4, 10, 1, 0, 4, 1) + Row(3, 10, 0, 0, 1, 2))),
              Replies{"8,10"});
    EXPECT_EQ(Feed(session, "TURN 0,0"), Replies{"0,1"});

    // A five given by BOARD: the finished line of a continuous game.
    EXPECT_EQ(Feed(session, BoardBlock(Row(0, 0, 1, 1, 5, 3))), Replies{"0,1"});
    EXPECT_EQ(session.Position().CountStones(UserStone), 5);
}

// A line of six does not win under the exact-five rule; the game goes on after either side's.
TEST_F(Session, PlaysOnAfterAnOverlineUnderExactFive) {
    // The engine's own four with a stone beyond its gap: the player fills the gap, making six.
    Feed(session, "INFO rule 1\nSTART 20");
    EXPECT_EQ(Feed(session, BoardBlock(Row(4, 10, 1, 0, 4, 1) + Row(9, 10, 0, 0, 1, 1) +
                                       Row(3, 10, 7, 0, 2, 2) + Row(0, 5, 15, 10, 2, 2))),
              Replies{"8,10"});
    EXPECT_EQ(Feed(session, "TURN 0,0\nTURN 0,2"), (Replies{"0,1", "0,3"}));
    EXPECT_EQ(session.Position().CountStones(ComputerStone), 8);
    EXPECT_EQ(session.Position().CountStones(UserStone), 6);

    // The opponent's six.
    Feed(session, "RESTART");
    EXPECT_EQ(Feed(session, BoardBlock(Row(2, 3, 0, 1, 6, 2) + Row(10, 10, 0, 0, 1, 1))),
              Replies{"0,0"});
    EXPECT_EQ(Feed(session, "TURN 19,19"), Replies{"0,1"});
}

TEST_F(Session, NoMoveOnAFullBoard) {
    std::vector<Stone> stones = FullBoardWithoutFive();
    EXPECT_EQ(Feed(session, "START 20\n" + BoardBlock(stones)),
              (Replies{"OK", "ERROR no move: the board is full"}));
    EXPECT_FALSE(FindFive(session.Position()));

    // With one cell left the engine must take it; after a takeback the opponent fills it.
    stones.pop_back();
    EXPECT_EQ(Feed(session, BoardBlock(stones)), Replies{"19,19"});
    ASSERT_FALSE(FindFive(session.Position()));
    EXPECT_EQ(Feed(session, "TAKEBACK 19,19\nTURN 19,19"),
              (Replies{"OK", "ERROR no move: the board is full"}));
    EXPECT_EQ(session.Position()[19][19], UserStone);
}

TEST_F(Session, RestartAndStartEmptyTheBoard) {
    Feed(session, "START 20\nTURN 3,3");
    EXPECT_EQ(Feed(session, "RESTART"), Replies{"OK"});
    EXPECT_EQ(session.Position(), Board{});
    Feed(session, "TURN 3,3");
    EXPECT_EQ(Feed(session, "START 20"), Replies{"OK"});
    EXPECT_EQ(session.Position(), Board{});
}

TEST_F(Session, TakebackRemovesEitherStone) {
    Feed(session, "START 20\n" + BoardBlock(Row(10, 2, 0, 1, 3, 2)));
    EXPECT_EQ(Feed(session, "TAKEBACK 10,1\nTAKEBACK 10,3"), (Replies{"OK", "OK"}));
    EXPECT_EQ(session.Position()[10][1], Empty);
    EXPECT_EQ(session.Position()[10][3], Empty);
    EXPECT_EQ(session.Position().CountStones(UserStone), 2);
}

TEST_F(Session, InfoIsRememberedWithoutReply) {
    EXPECT_EQ(Feed(session,
                   "INFO timeout_turn 5000\nINFO timeout_match 180000\nINFO time_left 179000\n"
                   "INFO rule 0\nINFO max_memory 83886080\nINFO game_type 1\n"
                   "INFO folder /tmp/anywhere\nINFO evaluate 3,4\nINFO some_future_key"),
              Replies{});
    EXPECT_EQ(session.Info().TimeoutTurn, 5000);
    EXPECT_EQ(session.Info().TimeoutMatch, 180000);
    EXPECT_EQ(session.Info().TimeLeft, 179000);
    EXPECT_EQ(session.Info().Rule, 0);
}

// INFO never has a reply, not even to what cannot be read; the values stay as they were.
TEST_F(Session, MalformedInfoIsPassedOverInSilence) {
    Feed(session, "START 20\nINFO timeout_turn 5000\nINFO time_left 9000\nINFO rule 0");
    EXPECT_EQ(Feed(session,
                   "INFO time_left 5.5\nINFO timeout_turn\nINFO timeout_turn 5s\n"
                   "INFO timeout_turn 99999999999999999999\nINFO rule one\nINFO rule -\n"
                   "INFO\nINFO \t \nINFO unknown_key 7\nINFO rule 1 2"),
              Replies{});
    EXPECT_EQ(session.Info().TimeoutTurn, 5000);
    EXPECT_EQ(session.Info().TimeLeft, 9000);
    EXPECT_EQ(session.Info().Rule, 0);
    EXPECT_FALSE(session.Info().TimeoutMatch);
}

// Each game is told once, whether the rule comes before its START or after it.
TEST_F(Session, EveryGameUnderAnotherRuleIsToldSo) {
    EXPECT_EQ(Feed(session, "INFO rule 1"), Replies{});
    EXPECT_EQ(Feed(session, "START 20"), (Replies{RuleMessage(1), "OK"}));
    EXPECT_EQ(Feed(session, "INFO rule 1"), Replies{});
    EXPECT_EQ(Feed(session, "RESTART"), (Replies{RuleMessage(1), "OK"}));
    EXPECT_EQ(Feed(session, "START 20\nRECTSTART 20,20"),
              (Replies{RuleMessage(1), "OK", RuleMessage(1), "OK"}));
    EXPECT_EQ(Feed(session, "INFO rule 4\nINFO rule 4"), Replies{RuleMessage(4)});
    // A refused START is no new game.
    EXPECT_EQ(Feed(session, "START 15"),
              Replies{"ERROR START: unsupported board size 15; only 20 is supported"});
    EXPECT_EQ(Feed(session, "INFO rule 0\nRESTART"), Replies{"OK"});
    EXPECT_EQ(Feed(session, "INFO rule 1"), Replies{RuleMessage(1)});
    EXPECT_EQ(session.Info().Rule, 1);
}

TEST_F(Session, EndStopsEverything) {
    EXPECT_EQ(Feed(session, "START 20\nEND\nABOUT\nTURN 1,1"), Replies{"OK"});
    EXPECT_TRUE(session.Finished());
    EXPECT_EQ(session.HandleEndOfInput(), Replies{});
    EXPECT_EQ(session.Position(), Board{});
}

TEST_F(Session, BlankLinesAreIgnored) {
    EXPECT_EQ(Feed(session, "\n  \n\t\nSTART 20\n\n"), Replies{"OK"});
}

}  // namespace
}  // namespace gomoku::engine
