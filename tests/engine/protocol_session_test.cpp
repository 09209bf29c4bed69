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
using testing::Row;
using testing::Stone;
using Replies = ProtocolSession::Replies;

// A board of 1 and 2 with no five anywhere: along every line the value changes at least every
// second cell.
std::vector<Stone> FullBoardWithoutFive() {
    std::vector<Stone> stones;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            stones.push_back({x, y, (x / 2 + y) % 2 + 1});
        }
    }
    return stones;
}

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
    EXPECT_FALSE(session.InBoardBlock());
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
        BadInput{"Unknown", "SWAP2BOARD", {"UNKNOWN command 'SWAP2BOARD'"}},
        BadInput{"ControlBytes", "\x01\x7f\xff", {"UNKNOWN command '\?\?\?'"}},
        BadInput{"LongWordCut",
                 "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
                 {"UNKNOWN command 'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX...'"}},
        BadInput{"InfoNoKey", "INFO", {"ERROR INFO: expected INFO key value"}},
        BadInput{"InfoBadNumber",
                 "INFO timeout_turn 5s",
                 {"ERROR INFO: timeout_turn: malformed number '5s'"}},
        BadInput{"InfoNoNumber", "INFO rule", {"ERROR INFO: rule: a number is missing"}},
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
        BadInput{"BoardLowerCaseDone",
                 "BOARD\n5,5,1\ndone\nDONE",
                 {"ERROR BOARD: block ended by 'done' before DONE; the position is unchanged",
                  "UNKNOWN command 'done'", "ERROR DONE: no BOARD block is open"}}),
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
    EXPECT_TRUE(session.InBoardBlock());
    EXPECT_EQ(session.Position(), before);

    // The two own stones at (9, 9), (10, 9) are extended at the end before them.
    EXPECT_EQ(Feed(session, "10,9,1\nDONE"), Replies{"8,9"});
    EXPECT_EQ(session.Position()[0][0], Empty);
    EXPECT_EQ(session.Position().CountStones(ComputerStone), 3);
}

TEST_F(Session, CommandInsideBoardBlockAbandonsItAndRuns) {
    Feed(session, "START 20\nTURN 0,0");
    const Board before = session.Position();
    EXPECT_EQ(Feed(session, "BOARD\n9,9,1\nTAKEBACK 0,0"),
              (Replies{"ERROR BOARD: block ended by 'TAKEBACK' before DONE; the position is "
                       "unchanged",
                       "OK"}));
    EXPECT_FALSE(session.InBoardBlock());
    EXPECT_EQ(before.CountStones(Empty) + 1, session.Position().CountStones(Empty));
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

TEST_F(Session, NoMoveOnceAFiveStands) {
    // The opponent's five: its stone is on the board, and no answer follows.
    Feed(session, "START 20\n" + BoardBlock(Row(10, 2, 0, 1, 4, 2)));
    ASSERT_EQ(session.Position()[10][1], ComputerStone);
    EXPECT_EQ(Feed(session, "TURN 10,6"),
              Replies{"ERROR no move: the game is over: the opponent's five in a row stands from "
                      "10,2"});
    EXPECT_EQ(session.Position()[10][6], UserStone);

    // The engine's own five.
    EXPECT_EQ(Feed(session, BoardBlock(Row(4, 10, 1, 0, 4, 1) + Row(3, 10, 0, 0, 1, 2))),
              Replies{"8,10"});
    EXPECT_EQ(Feed(session, "TURN 0,0"),
              Replies{"ERROR no move: the game is over: the engine's five in a row stands from "
                      "4,10"});

    // A five given by BOARD replaces the position, but gets no answer either.
    EXPECT_EQ(Feed(session, BoardBlock(Row(0, 0, 1, 1, 5, 3))),
              Replies{"ERROR no move: the game is over: the opponent's five in a row stands from "
                      "0,0"});
    EXPECT_EQ(session.Position().CountStones(UserStone), 5);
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

    EXPECT_FALSE(Feed(session, "INFO timeout_turn 99999999999999999999").empty());
    EXPECT_EQ(session.Info().TimeoutTurn, 5000);
}

TEST_F(Session, OtherRulesAreAnsweredOnceWithAMessage) {
    EXPECT_EQ(Feed(session, "INFO rule 1"),
              Replies{"MESSAGE pbrain-kestrova plays free-style only: five or more in a row "
                      "wins; rule 1 is played as free-style"});
    EXPECT_EQ(Feed(session, "INFO rule 4\nSTART 20\nINFO rule 1"), Replies{"OK"});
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
