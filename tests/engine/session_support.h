#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/protocol_session.h"
#include "game/board.h"

namespace gomoku::engine::testing {

// Feeds text to the session line by line, split at LF, and gathers every reply.
inline ProtocolSession::Replies Feed(ProtocolSession& session, std::string_view text) {
    ProtocolSession::Replies all;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        for (std::string& reply : session.HandleLine(text.substr(0, end))) {
            all.push_back(std::move(reply));
        }
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return all;
}

struct Stone {
    int x;
    int y;
    int owner;  // as in a BOARD line: 1 the engine's, 2 the opponent's, 3 treated as 2
};

inline std::string BoardBlock(const std::vector<Stone>& stones) {
    std::string text = "BOARD\n";
    for (const Stone& s : stones) {
        text +=
            std::to_string(s.x) + "," + std::to_string(s.y) + "," + std::to_string(s.owner) + "\n";
    }
    return text + "DONE\n";
}

// count stones of owner from (x, y) along (dx, dy).
inline std::vector<Stone> Row(int x, int y, int dx, int dy, int count, int owner) {
    std::vector<Stone> stones;
    for (int k = 0; k < count; ++k) {
        stones.push_back({x + k * dx, y + k * dy, owner});
    }
    return stones;
}

// A board of 1 and 2 with no five anywhere: along every line the value changes at least every
// second cell.
inline std::vector<Stone> FullBoardWithoutFive() {
    std::vector<Stone> stones;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            stones.push_back({x, y, (x / 2 + y) % 2 + 1});
        }
    }
    return stones;
}

// What a game under another rule than free-style is told.
inline std::string RuleMessage(int rule) {
    return "MESSAGE pbrain-kestrova plays free-style only: five or more in a row wins; rule " +
           std::to_string(rule) + " is played as free-style";
}

inline std::vector<Stone> operator+(std::vector<Stone> a, const std::vector<Stone>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace gomoku::engine::testing
