#pragma once

namespace pbtest {

// Heap allocations made through the global operator new since the program started. Linking the
// pb_allocation_counter library replaces that operator for the whole binary, so it goes only into
// binaries that measure allocations (a steady-frame test, a benchmark's "allocs" counter).
long AllocationCount();

}  // namespace pbtest
