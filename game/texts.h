#pragma once

#include <string_view>

namespace gomoku {

// The game's own texts, shown to the user exactly as they stand (UTF-8).
constexpr std::string_view UserWinsText = "您获胜了。";
constexpr std::string_view ComputerWinsText = "计算机获胜了。";
constexpr std::string_view DrawText = "和棋。";

}  // namespace gomoku
