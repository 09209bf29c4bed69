#include "engine/line_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace gomoku::engine {

namespace {

// The first CR or LF in [at, end), or end. Lines are short, so a call to memchr for each kind
// would cost more than the search: this looks at eight bytes at a time for both.
const char* FindLineEnd(const char* at, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101;
        constexpr std::uint64_t kHigh = 0x8080808080808080;
        for (; end - at >= 8; at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, at, sizeof word);
            // A byte of lf or cr is zero where word holds that line end, and the flags mark the
            // zero bytes: the lowest flag is exact, as a borrow only runs upwards from one.
            const std::uint64_t lf = word ^ (kOnes * '\n');
            const std::uint64_t cr = word ^ (kOnes * '\r');
            const std::uint64_t flags = (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHigh;
            if (flags != 0) {
                return at + std::countr_zero(flags) / 8;
            }
        }
    }
    while (at != end && *at != '\n' && *at != '\r') {
        ++at;
    }
    return at;
}

}  // namespace

void LineReader::Append(std::string_view bytes) {
    if (bytes.empty()) {
        return;
    }
    if (std::exchange(skipLineFeed_, false) && bytes.front() == '\n') {
        bytes.remove_prefix(1);
    }
    // What has been handed out goes; the rest moves to the front.
    buffer_.erase(0, taken_);
    scanned_ -= std::min(scanned_, taken_);
    taken_ = 0;
    buffer_.append(bytes);
    BoundCurrent(LineEnd());
}

std::optional<LineView> LineReader::NextLine() {
    const std::size_t end = LineEnd();
    if (end == buffer_.size()) {
        BoundCurrent(end);
        return std::nullopt;
    }
    const std::size_t length = end - taken_;
    const LineView line{std::string_view(buffer_).substr(taken_, std::min(length, maxLength_)),
                        overlong_ || length > maxLength_};
    overlong_ = false;
    taken_ = end + 1;
    if (buffer_[end] == '\r') {
        if (taken_ == buffer_.size()) {
            skipLineFeed_ = true;
        } else if (buffer_[taken_] == '\n') {
            ++taken_;
        }
    }
    return line;
}

std::optional<LineView> LineReader::Finish() {
    if (auto line = NextLine()) {
        return line;
    }
    skipLineFeed_ = false;
    if (taken_ == buffer_.size() && !overlong_) {
        return std::nullopt;
    }
    const LineView last{std::string_view(buffer_).substr(taken_), overlong_};
    taken_ = buffer_.size();
    overlong_ = false;
    return last;
}

// Where the next line ends: its CR or LF, or the buffer's size while it has none.
std::size_t LineReader::LineEnd() {
    const char* const data = buffer_.data();
    scanned_ = static_cast<std::size_t>(
        FindLineEnd(data + std::max(scanned_, taken_), data + buffer_.size()) - data);
    return scanned_;
}

// A line still without its end keeps only its first MaxLength bytes.
void LineReader::BoundCurrent(std::size_t lineEnd) {
    if (lineEnd == buffer_.size() && lineEnd - taken_ > maxLength_) {
        buffer_.resize(taken_ + maxLength_);
        scanned_ = buffer_.size();
        overlong_ = true;
    }
}

}  // namespace gomoku::engine
