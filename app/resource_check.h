#pragma once

#include <optional>

namespace gomoku::app {

// What start-up must have before the application object is made: a thread that starts, since
// Qt waits for threads of its own that never come otherwise, and room in the address space for
// everything the game maps from here to its first picture, since under a limit that leaves too
// little Qt and the libraries below it fail wherever an allocation comes first, some of them
// with a crash, an abort or a hang. Returns 1, after one sentence on standard error, when
// either is missing.
std::optional<int> CheckResources();

// Whether the process runs under a limit of its address space.
bool AddressSpaceLimited();

// Once the application object is made and the screens are known: room for the window's
// pictures at this ratio of device pixels (the board's picture, the window's back buffer and the
// X server's shared copy of it), and for the rest of what the window maps to show itself.
// Returns 1, after the memory sentence, when there is not.
std::optional<int> CheckRoomForWindow(double devicePixelRatio);

}  // namespace gomoku::app
