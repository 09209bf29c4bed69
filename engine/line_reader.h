#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace gomoku::engine {

struct InputLine {
    std::string Text;       // without its line end; at most the reader's limit
    bool Overlong = false;  // the line had more characters than the limit; the rest was dropped

    friend bool operator==(const InputLine&, const InputLine&) = default;
};

// Splits a byte stream into lines ended by CR LF, LF or a lone CR. A CR ends its line at once,
// so that a peer ending lines in CR alone gets its answer without sending another byte. Memory
// stays bounded whatever the input: an overlong line keeps only its first MaxLength bytes.
class LineReader {
  public:
    static constexpr std::size_t DefaultMaxLength = 16384;

    explicit LineReader(std::size_t maxLength = DefaultMaxLength) : maxLength_(maxLength) {}

    void Append(std::string_view bytes);
    // The next complete line, in input order.
    std::optional<InputLine> NextLine();
    // At end of input: the last line if it had no line end.
    std::optional<InputLine> Finish();

  private:
    std::size_t maxLength_;
    std::deque<InputLine> ready_;
    InputLine current_;
    bool currentHasText_ = false;
    bool skipLineFeed_ = false;  // the previous byte was a CR: an LF now belongs to it
};

}  // namespace gomoku::engine
