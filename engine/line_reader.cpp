#include "engine/line_reader.h"

#include <utility>

namespace gomoku::engine {

void LineReader::Append(std::string_view bytes) {
    for (const char c : bytes) {
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            if (c == '\n') {
                continue;
            }
        }
        if (c == '\r' || c == '\n') {
            ready_.push_back(std::exchange(current_, {}));
            currentHasText_ = false;
            skipLineFeed_ = c == '\r';
            continue;
        }
        currentHasText_ = true;
        if (current_.Text.size() < maxLength_) {
            current_.Text.push_back(c);
        } else {
            current_.Overlong = true;
        }
    }
}

std::optional<InputLine> LineReader::NextLine() {
    if (ready_.empty()) {
        return std::nullopt;
    }
    InputLine line = std::move(ready_.front());
    ready_.pop_front();
    return line;
}

std::optional<InputLine> LineReader::Finish() {
    skipLineFeed_ = false;
    if (!currentHasText_) {
        return std::nullopt;
    }
    currentHasText_ = false;
    return std::exchange(current_, {});
}

}  // namespace gomoku::engine
