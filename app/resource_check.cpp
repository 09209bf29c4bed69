#include "app/resource_check.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <QString>
#include <cstddef>
#include <cstring>
#include <system_error>
#include <thread>

#include "app/sentences.h"

namespace gomoku::app {

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// What the game maps from here on up to its first picture at a ratio of 1, with room to spare:
// measured under a limit of the address space, 18.5 MiB up to the application object (Qt's
// set-up, the font set, the threads' stacks), 24.3 MiB more up to the first picture.
constexpr std::size_t kRoom = 48 * kMiB;

// What the window maps besides its pictures, with room to spare: measured as above, 24.3 MiB at
// a ratio of 1 and 34.8 MiB at 2, three pictures of the window's size each time (3.6 MiB at 1)
// and 20.7 MiB besides.
constexpr std::size_t kWindowRoom = 24 * kMiB;
constexpr double kWindowWidth = 550;
constexpr double kWindowHeight = 578;  // the board and the menu bar
constexpr double kPictures = 3;

bool Room(std::size_t size) {
    void* room = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) {
        return false;
    }
    munmap(room, size);
    return true;
}

}  // namespace

bool AddressSpaceLimited() {
    rlimit limit{};
    return getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

std::optional<int> CheckResources() {
    if (AddressSpaceLimited()) {
        // Each thread's first allocation would reserve a malloc arena of its own, 64 MiB (128
        // while it is aligned), wherever that still fits: the room the check below leaves would
        // go to the first thread that allocates, and the font set would find none. All threads
        // share the one arena instead, as they do anyway where none more fits.
        mallopt(M_ARENA_MAX, 1);
    }
    try {
        // Qt waits for threads of its own that never start otherwise.
        std::thread([] {}).join();
    } catch (const std::system_error& error) {
        Say(ThreadSentence(QString::fromLocal8Bit(std::strerror(error.code().value()))));
        return 1;
    }
    if (!Room(kRoom)) {
        SayNoMemory();
        return 1;
    }
    return std::nullopt;
}

std::optional<int> CheckRoomForWindow(double devicePixelRatio) {
    const double pictures =
        kPictures * 4 * kWindowWidth * kWindowHeight * devicePixelRatio * devicePixelRatio;
    if (!Room(kWindowRoom + static_cast<std::size_t>(pictures))) {
        SayNoMemory();
        return 1;
    }
    return std::nullopt;
}

}  // namespace gomoku::app
