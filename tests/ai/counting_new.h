#pragma once

#include <cstddef>

namespace gomoku::testing {

// The program's global operator new counts, while counting is on, the allocations it makes.
void StartCountingAllocations();
std::size_t StopCountingAllocations();

}  // namespace gomoku::testing
