// pbrain-kestrova: the computer player behind the Gomocup engine protocol, on standard input
// and output.
#include <unistd.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/line_reader.h"
#include "engine/protocol_session.h"
#include "game/random_source.h"

namespace {

// Every reply is flushed at once: the manager waits for it before it writes again.
bool Send(const std::vector<std::string>& replies) {
    for (const std::string& line : replies) {
        if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() ||
            std::fputc('\n', stdout) == EOF || std::fflush(stdout) != 0) {
            return false;
        }
    }
    return true;
}

// The reader splits lines itself, and replies end in LF alone, as on Linux. In text mode the
// Windows C library would end the input at the first Ctrl-Z byte and write each LF as CR LF.
void UseBinaryStreams() {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

}  // namespace

int main() {
    UseBinaryStreams();
    gomoku::SeededRandom random = gomoku::SeededRandom::FromClock();
    gomoku::engine::ProtocolSession session(random);
    gomoku::engine::LineReader reader;

    auto handle = [&session](const gomoku::engine::LineView& line) {
        return Send(line.Overlong ? session.HandleOverlongLine() : session.HandleLine(line.Text));
    };

    // Large reads take a whole block at once; a read returns as soon as any input is there, so
    // each line is answered once it is complete.
    std::vector<char> buffer(std::size_t{1} << 16);
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            if (const auto last = reader.Finish()) {
                if (!handle(*last)) {
                    return 1;
                }
            }
            return Send(session.HandleEndOfInput()) ? 0 : 1;
        }
        reader.Append({buffer.data(), static_cast<std::size_t>(got)});
        for (;;) {
            // The bulk of a BOARD block goes in one pass: its stones have no reply to wait for.
            reader.Skip(session.TakePlainStones(reader.Pending()));
            const auto line = reader.NextLine();
            if (!line) {
                break;
            }
            if (!handle(*line)) {
                return 1;
            }
            if (session.Finished()) {
                return 0;
            }
        }
    }
}
