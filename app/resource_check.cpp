#include "app/resource_check.h"

#include <sys/mman.h>
#include <QString>
#include <cstddef>
#include <cstring>
#include <system_error>
#include <thread>

#include "app/sentences.h"

namespace gomoku::app {

namespace {

// What the game maps from here on up to its first picture, with room to spare: the font set,
// the CJK font file, Qt's threads' stacks, the window's back buffer.
constexpr std::size_t kRoom = std::size_t{48} << 20;

}  // namespace

std::optional<int> CheckResources() {
    try {
        // Qt waits for threads of its own that never start otherwise.
        std::thread([] {}).join();
    } catch (const std::system_error& error) {
        Say(ThreadSentence(QString::fromLocal8Bit(std::strerror(error.code().value()))));
        return 1;
    }
    void* room =
        mmap(nullptr, kRoom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) {
        SayNoMemory();
        return 1;
    }
    munmap(room, kRoom);
    return std::nullopt;
}

}  // namespace gomoku::app
