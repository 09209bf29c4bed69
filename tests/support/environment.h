#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gomoku::testing {

// The whole number the text spells, digits only; none for anything else.
std::optional<std::uint64_t> WholeNumber(std::string_view text);

// A size or seed a test takes from the environment: fallback when the variable is unset or
// empty. Any other text than a whole number throws std::invalid_argument naming the variable.
std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback);

// The variable's text: fallback when it is unset or empty.
std::string TextFromEnvironment(const char* name, std::string fallback);

}  // namespace gomoku::testing
