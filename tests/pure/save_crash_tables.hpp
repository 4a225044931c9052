#pragma once

// The two tables that save_crash_helper saves in turn; of different lengths, so a cut file shows.

#include <cstdint>
#include <vector>

namespace tolvenkix::testing {

inline const std::vector<std::int32_t> saveCrashOldTable{99000, 88000, 77000, 66000, 55000,
                                                         44000, 33000, 22000, 11000, 1};
inline const std::vector<std::int32_t> saveCrashNewTable{100000, 99999, 98765, 87654, 76543,
                                                         65432,  54321, 43210, 32109, -2147483647};

} // namespace tolvenkix::testing
