/*
 * Pins down the text helpers of the protocol: trimming, quoting, number and cell parsing, and the
 * fast reader for plain stones. ParseInteger, ParseNumbers and ParseCell answer with a value or an
 * empty optional and report the reason through a caller's string, so the tests check both the
 * result and the exact message. ParsePlainStone gives no message: it returns a pointer just past
 * the stone, or null. The tables hold one input per rule, and the text streamed after a check
 * names the failing row.
 */
#include "engine/protocol_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gomoku::engine {
namespace {

TEST(ProtocolText, TrimTakesBlanksOnlyFromTheEnds) {
    EXPECT_EQ(Trim(" \t9, 10 \t"), "9, 10");
    EXPECT_EQ(Trim("ABOUT"), "ABOUT");
    EXPECT_EQ(Trim(" \t "), "");
    EXPECT_EQ(Trim("\r9\n"), "\r9\n");  // line ends are not blanks
}

TEST(ProtocolText, QuoteIsShortAndPrintable) {
    EXPECT_EQ(Quote("START"), "'START'");
    // Tab, 0x01, 0x7f and 0xe4 each become one question mark. The expected marks are escaped
    // because two of them before a quote would spell a trigraph in older language modes.
    EXPECT_EQ(Quote(std::string_view("a\tb\x01\x7f\xe4", 6)), "'a?b\?\?\?'");
    const std::string forty(40, 'x');
    EXPECT_EQ(Quote(forty), "'" + forty + "'");
    // Forty characters are quoted whole; the forty-first is replaced by three dots, so the text
    // kept is still forty long.
    EXPECT_EQ(Quote(forty + "y"), "'" + forty + "...'");
}

struct IntegerCase {
    const char* text;
    std::optional<std::int64_t> value;
    const char* error;
};

TEST(ProtocolText, ParseIntegerReadsOneSignedNumberOrSaysWhyNot) {
    const IntegerCase cases[] = {
        {"20", 20, ""},
        {" -7\t", -7, ""},
        {"9223372036854775807", INT64_MAX, ""},
        {"9223372036854775808", std::nullopt, "number '9223372036854775808' is too large"},
        {"", std::nullopt, "a number is missing"},
        {"  ", std::nullopt, "a number is missing"},
        {"+5", std::nullopt, "malformed number '+5'"},
        {"5x", std::nullopt, "malformed number '5x'"},
        {"1 2", std::nullopt, "malformed number '1 2'"},
    };
    for (const IntegerCase& c : cases) {
        // A fresh string per row lets the successful rows prove that no message was written.
        std::string error;
        EXPECT_EQ(ParseInteger(c.text, error), c.value) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(ProtocolText, ParseNumbersNeedsExactlyTheirCount) {
    std::string error;
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(ParseNumbers<3>(" 9, 10 ,1", "X,Y,F", error), (Numbers<3>{9, 10, 1}));
    EXPECT_EQ(error, "");

    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"9,10", "expected X,Y,F, got '9,10'"},
        {"9,10,1,2", "expected X,Y,F, got '9,10,1,2'"},
        {"9,,1", "a number is missing in '9,,1'"},
        {" 9,a,1 ", "malformed number 'a' in '9,a,1'"},
    };
    for (const auto& c : bad) {
        // Cleared so that a message left by the previous row cannot satisfy this one.
        error.clear();
        EXPECT_EQ(ParseNumbers<3>(c.text, "X,Y,F", error), std::nullopt) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(ProtocolText, ParseCellTakesOnlyCellsOfTheBoard) {
    std::string error;
    EXPECT_EQ(ParseCell("0,19", error), (Point{0, 19}));
    EXPECT_EQ(ParseCell("19 , 0", error), (Point{19, 0}));
    EXPECT_EQ(error, "");
    for (const char* off : {"20,0", "0,20", "-1,5"}) {
        error.clear();
        EXPECT_EQ(ParseCell(off, error), std::nullopt) << off;
        EXPECT_EQ(error, "coordinates " + std::string(off) + " are outside 0..19");
    }
    // The string still holds the message for -1,5 here, so the next check also shows that a new
    // message replaces an old one.
    EXPECT_EQ(ParseCell("5", error), std::nullopt);
    EXPECT_EQ(error, "expected X,Y, got '5'");
    EXPECT_EQ(OffBoardText(-3, 400), "coordinates -3,400 are outside 0..19");
}

TEST(ProtocolText, NumberLinesAreTwoOrThreeWholeNumbers) {
    for (const char* line : {"9,9", "9,9,1", " 9 , -9 ,3 ", "123,456789,0"}) {
        EXPECT_TRUE(IsNumberLine(line)) << line;
    }
    // A sign is one minus directly before the digits, and a trailing comma counts as an empty
    // number.
    for (const char* line :
         {"9", "9,9,1,1", "9,,1", "9,9,", "a,9", "9,9.5", "--1,2", "- 1,2", "9,+9", ""}) {
        EXPECT_FALSE(IsNumberLine(line)) << line;
    }
}

TEST(ProtocolText, PlainStonesAreReadUpToWhatFollowsThem) {
    struct Case {
        std::string_view bytes;
        std::ptrdiff_t length;  // -1: not a plain stone
        PlainStone stone;
    };
    // Each number has one or two digits and no range check: 99,99,99 passes, while 100,2,1 fails
    // at its third digit.
    const Case cases[] = {
        {"9,10,1", 6, {9, 10, 1}},
        {"19,0,2\r\n", 6, {19, 0, 2}},
        {"0,0,3\n4,4,1\n", 5, {0, 0, 3}},
        {"99,99,99", 8, {99, 99, 99}},
        {"1,2,345", 6, {1, 2, 34}},  // what follows is for the caller to judge
        {"100,2,1", -1, {}},
        {"9,10", -1, {}},
        {"9,10,", -1, {}},
        {" 9,10,1", -1, {}},
        {"9, 10,1", -1, {}},
        {"-1,2,1", -1, {}},
        {"", -1, {}},
    };
    for (const Case& c : cases) {
        PlainStone stone;
        const char* const end = c.bytes.data() + c.bytes.size();
        const char* const at = ParsePlainStone(c.bytes.data(), end, stone);
        if (c.length < 0) {
            EXPECT_EQ(at, nullptr) << c.bytes;
            continue;
        }
        ASSERT_NE(at, nullptr) << c.bytes;
        EXPECT_EQ(at - c.bytes.data(), c.length) << c.bytes;
        EXPECT_EQ(stone.x, c.stone.x) << c.bytes;
        EXPECT_EQ(stone.y, c.stone.y) << c.bytes;
        EXPECT_EQ(stone.owner, c.stone.owner) << c.bytes;
    }
}

}  // namespace
}  // namespace gomoku::engine
