#pragma once

#include <functional>

namespace sxtest
{

// Address-space limits cannot be set under AddressSanitizer, which reserves terabytes of shadow memory.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool memoryLimitsWork = false;
#else
constexpr bool memoryLimitsWork = true;
#endif

// Runs the task in a child process whose address space may grow by at most `megabytes` beyond this process's,
// so that an allocation sized from a lying header fails there (a null block, std::bad_alloc) instead of taking
// the machine. True when the task returned true; false when it returned false, ended by a signal or an uncaught
// exception, or was still running after `seconds`.
bool succeedsWithinMemory (int megabytes, const std::function<bool()>& task, double seconds = 60.0);

} // namespace sxtest
