/*
 * Reads test settings from environment variables, as numbers or as text, and treats an empty
 * variable like an unset one.
 */
#include "support/environment.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace gomoku::testing {

std::optional<std::uint64_t> WholeNumber(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so "12x" parses as 12 and only the
    // end check rejects it. A number above 64 bits sets error. Signs and leading spaces fail too.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    const std::optional<std::uint64_t> value = WholeNumber(text);
    if (!value) {
        throw std::invalid_argument(std::string(name) + " must be a whole number, not '" + text +
                                    "'");
    }
    return *value;
}

std::string TextFromEnvironment(const char* name, std::string fallback) {
    const char* text = std::getenv(name);
    return text == nullptr || *text == '\0' ? fallback : std::string(text);
}

}  // namespace gomoku::testing
