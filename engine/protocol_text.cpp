/*
 * Turns protocol text into numbers and board cells, and words the reason when that fails. For a
 * cell, ParseNumbers splits at the commas, ParseInteger converts each field and ToCell checks the
 * range; the first step to fail fills error and returns nothing. On success error is left
 * untouched, so the returned optional is what tells the outcome. IsNumberLine stands apart: it
 * judges only the form of a line and converts nothing.
 */
#include "engine/protocol_text.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace gomoku::engine {

namespace {

constexpr std::size_t kQuoteLimit = 40;

}  // namespace

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

std::string Quote(std::string_view s) {
    std::string out = "'";
    for (std::size_t i = 0; i < s.size() && i < kQuoteLimit; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        out.push_back(c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?');
    }
    if (s.size() > kQuoteLimit) {
        out += "...";
    }
    return out + "'";
}

std::string CellText(std::int64_t x, std::int64_t y) {
    return std::to_string(x) + "," + std::to_string(y);
}

std::optional<std::int64_t> ParseInteger(std::string_view text, std::string& error) {
    text = Trim(text);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Tested before the end position, so an overflowing number is reported as such even when other
    // text follows its digits.
    if (ec == std::errc::result_out_of_range) {
        error = "number " + Quote(text) + " is too large";
        return std::nullopt;
    }
    // from_chars stops at the first character it cannot use, so "12x" converts to 12 and only the
    // end test rejects it. It takes a leading minus but no plus.
    if (ec != std::errc() || end != text.data() + text.size()) {
        error = text.empty() ? "a number is missing" : "malformed number " + Quote(text);
        return std::nullopt;
    }
    return value;
}

template <std::size_t Count>
std::optional<Numbers<Count>> ParseNumbers(std::string_view text, std::string_view shape,
                                           std::string& error) {
    Numbers<Count> numbers{};
    std::string_view rest = text;
    for (std::size_t i = 0; i < Count; ++i) {
        const std::size_t comma = rest.find(',');
        const bool last = i + 1 == Count;
        // True for a comma missing before the last field or one too many after it: with Count 2,
        // "1" fails at i = 0 and "1,2,3" at i = 1.
        if (last != (comma == std::string_view::npos)) {
            error = "expected " + std::string(shape) + ", got " + Quote(Trim(text));
            return std::nullopt;
        }
        const std::optional<std::int64_t> n = ParseInteger(rest.substr(0, comma), error);
        if (!n) {
            // "9,x" gives "malformed number 'x' in '9,x'".
            error += " in " + Quote(Trim(text));
            return std::nullopt;
        }
        numbers[i] = *n;
        rest = last ? std::string_view{} : rest.substr(comma + 1);
    }
    return numbers;
}

// The template's body is visible only here, so another Count needs its own line to link.
template std::optional<Numbers<2>> ParseNumbers<2>(std::string_view, std::string_view,
                                                   std::string&);
template std::optional<Numbers<3>> ParseNumbers<3>(std::string_view, std::string_view,
                                                   std::string&);

std::string OffBoardText(std::int64_t x, std::int64_t y) {
    return "coordinates " + CellText(x, y) + " are outside 0..19";
}

namespace {

std::optional<Point> ToCell(std::int64_t x, std::int64_t y, std::string& error) {
    // Checked in 64 bits before narrowing; 4294967296 cast first would become 0.
    if (x < 0 || x >= BoardSize || y < 0 || y >= BoardSize) {
        error = OffBoardText(x, y);
        return std::nullopt;
    }
    return Point{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

}  // namespace

std::optional<Point> ParseCell(std::string_view text, std::string& error) {
    const auto numbers = ParseNumbers<2>(text, "X,Y", error);
    if (!numbers) {
        return std::nullopt;
    }
    return ToCell((*numbers)[0], (*numbers)[1], error);
}

bool IsNumberLine(std::string_view line) {
    for (std::size_t fields = 1;; ++fields) {
        const std::size_t comma = line.find(',');
        std::string_view field = Trim(line.substr(0, comma));
        if (!field.empty() && field.front() == '-') {
            field.remove_prefix(1);
        }
        // Digits of any length pass, so a number too large for ParseInteger still counts as one
        // here.
        if (field.empty() || !std::all_of(field.begin(), field.end(), IsDigit)) {
            return false;
        }
        if (comma == std::string_view::npos) {
            return fields == 2 || fields == 3;
        }
        line.remove_prefix(comma + 1);
    }
}

}  // namespace gomoku::engine
