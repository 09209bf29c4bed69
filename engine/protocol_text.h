#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/board.h"

// The text of the Gomocup protocol, apart from what it asks of the engine: blanks, numbers,
// cells, stone lines. Where a reading fails, the reason goes into error, worded for a reply.

namespace gomoku::engine {

constexpr bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The text without the spaces and tabs at either end.
std::string_view Trim(std::string_view s);

// Input echoed in a reply: short, and printable so that it cannot break the reply's line.
std::string Quote(std::string_view s);

// "x,y", as a cell is written.
std::string CellText(std::int64_t x, std::int64_t y);

// A whole decimal number, signed, blanks around it allowed.
std::optional<std::int64_t> ParseInteger(std::string_view text, std::string& error);

template <std::size_t Count>
using Numbers = std::array<std::int64_t, Count>;

// Exactly Count numbers separated by commas, e.g. "10,7"; shape names the form in the reason.
// Count is 2 or 3.
template <std::size_t Count>
std::optional<Numbers<Count>> ParseNumbers(std::string_view text, std::string_view shape,
                                           std::string& error);

// "X,Y" as a cell of the board.
std::optional<Point> ParseCell(std::string_view text, std::string& error);
// The reason given for a cell off the board.
std::string OffBoardText(std::int64_t x, std::int64_t y);

// Two or three whole numbers separated by commas, the way a block's stones are written ("9,9" or
// "9,9,1"), whatever their values.
bool IsNumberLine(std::string_view line);

// A stone line as managers write it, "x,y,f" in one or two digits each.
struct PlainStone {
    int x = 0;
    int y = 0;
    int owner = 0;
};

// One or two digits at the start of [at, end): their value and where they end; next is nullptr
// when there is no digit. Inline, with the parse below, so that a block's lines are read in one
// tight loop.
struct SmallNumber {
    int value = 0;
    const char* next = nullptr;
};
inline SmallNumber ReadSmallNumber(const char* at, const char* end) {
    if (at == end || !IsDigit(*at)) {
        return {};
    }
    int value = *at++ - '0';
    if (at != end && IsDigit(*at)) {
        value = value * 10 + (*at++ - '0');
    }
    return {value, at};
}

// The plain stone at the start of [at, end): where it ends, or nullptr when the bytes do not
// start so.
inline const char* ParsePlainStone(const char* at, const char* end, PlainStone& stone) {
    const SmallNumber x = ReadSmallNumber(at, end);
    if (x.next == nullptr || x.next == end || *x.next != ',') {
        return nullptr;
    }
    const SmallNumber y = ReadSmallNumber(x.next + 1, end);
    if (y.next == nullptr || y.next == end || *y.next != ',') {
        return nullptr;
    }
    const SmallNumber owner = ReadSmallNumber(y.next + 1, end);
    stone = {x.value, y.value, owner.value};
    return owner.next;
}

}  // namespace gomoku::engine
