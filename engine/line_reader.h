#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gomoku::engine {

struct InputLine {
    std::string Text;       // without its line end; at most the reader's limit
    bool Overlong = false;  // the line had more characters than the limit; the rest was dropped

    friend bool operator==(const InputLine&, const InputLine&) = default;
};

// A line as the reader hands it out: its text stays inside the reader, valid until the next
// Append, so that reading a line costs no copy and no allocation.
struct LineView {
    std::string_view Text;  // without its line end; at most the reader's limit
    bool Overlong = false;

    operator InputLine() const { return {std::string(Text), Overlong}; }
    friend bool operator==(const LineView& a, const InputLine& b) {
        return a.Text == b.Text && a.Overlong == b.Overlong;
    }
};

// Splits a byte stream into lines ended by CR LF, LF or a lone CR. A CR ends its line at once,
// so that a peer ending lines in CR alone gets its answer without sending another byte. Lines
// are found in place, the input searched once. Memory stays bounded whatever the input, as long
// as the lines are taken: a line still without its end keeps only its first MaxLength bytes.
class LineReader {
  public:
    static constexpr std::size_t DefaultMaxLength = 16384;

    explicit LineReader(std::size_t maxLength = DefaultMaxLength) : maxLength_(maxLength) {}

    // Takes a copy of bytes. Lines handed out before are no longer valid.
    void Append(std::string_view bytes);
    // The next complete line, in input order.
    std::optional<LineView> NextLine();
    // At end of input: the next line, the last one also without its line end.
    std::optional<LineView> Finish();

    // For a reader of whole lines in bulk: the input from the next line on (nothing while that
    // line has lost bytes past the limit), and the passing over of count bytes of it, which must
    // end just after a line end, LF, CR LF, or a CR with another byte after it.
    std::string_view Pending() const {
        return overlong_ ? std::string_view{} : std::string_view(buffer_).substr(taken_);
    }
    void Skip(std::size_t count) { taken_ += count; }

  private:
    std::size_t LineEnd();
    void BoundCurrent(std::size_t lineEnd);

    std::size_t maxLength_;
    std::string buffer_;         // from taken_ on: the lines not yet handed out
    std::size_t taken_ = 0;      // where the next line starts
    std::size_t scanned_ = 0;    // no line end in [taken_, scanned_): searched already
    bool overlong_ = false;      // the next line has already lost bytes past the limit
    bool skipLineFeed_ = false;  // the buffer ended in a CR: an LF first now belongs to it
};

}  // namespace gomoku::engine
