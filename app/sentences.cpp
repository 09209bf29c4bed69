#include "app/sentences.h"

#include <sys/resource.h>
#include <unistd.h>
#include <QLatin1StringView>
#include <algorithm>
#include <atomic>
#include <cstdio>

#include "app/command_line.h"

namespace gomoku::app {

namespace {

std::atomic_flag ending = ATOMIC_FLAG_INIT;

void Write(const char* text, std::size_t size) {
    std::fwrite(text, 1, size, stderr);
}

void Write(const QByteArray& text) {
    Write(text.constData(), static_cast<std::size_t>(text.size()));
}

// The memory sentence in the buffer; its length.
std::size_t NoMemoryLine(char (&line)[160]) {
    rlimit limit{};
    const int length =
        getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
            ? std::snprintf(line, sizeof line,
                            "%s: not enough memory to start: the address space is limited to "
                            "%llu MiB.\n",
                            kProgram,
                            static_cast<unsigned long long>(limit.rlim_cur / (1024 * 1024)))
            : std::snprintf(line, sizeof line, "%s: not enough memory to start.\n", kProgram);
    return length < 0 ? 0 : std::min(static_cast<std::size_t>(length), sizeof line - 1);
}

[[noreturn]] void Leave() {
    std::fflush(stderr);
    _exit(1);
}

// The first of two threads that end the program together goes on; the other waits for the end.
void OneEnds() {
    if (ending.test_and_set()) {
        for (;;) {
            pause();
        }
    }
}

}  // namespace

QByteArray Line(const QString& sentence) {
    return sentence.toLocal8Bit() + '\n';
}

void Say(const QString& sentence) {
    Write(Line(sentence));
}

void End(const QByteArray& text) {
    // Two threads may see the display go at once (Wayland's event reader and the main thread).
    OneEnds();
    Write(text);
    Leave();
}

QString ThreadSentence(const QString& reason) {
    return reason.isEmpty()
               ? QStringLiteral("%1: cannot start a thread.").arg(QLatin1StringView(kProgram))
               : QStringLiteral("%1: cannot start a thread: %2.")
                     .arg(QLatin1StringView(kProgram), reason);
}

void SayNoMemory() {
    char line[160];
    Write(line, NoMemoryLine(line));
}

void EndNoMemory() {
    OneEnds();
    SayNoMemory();
    Leave();
}

}  // namespace gomoku::app
