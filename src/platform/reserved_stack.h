// Running a function on a stack that is mapped whole before it starts.
#pragma once

#include <cstddef>
#include <optional>

namespace tollvane {

// The stack of each thread of a run: the deepest call chain, exception
// unwinding included, with room to spare. The sanitizers make every frame
// several times larger.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::size_t kRunStackBytes = std::size_t{4} << 20;
#else
inline constexpr std::size_t kRunStackBytes = std::size_t{512} << 10;
#endif

// Calls `function(argument)` on a thread whose stack of `bytes` is mapped
// before the call and returns its result, or nullopt when the stack cannot be
// mapped. Nothing the function does needs the stack to grow, so a limit on
// memory or address space cannot stop it at a deep call or in the middle of
// unwinding an exception: it fails here, before the function starts, or not
// at all. Where the thread cannot be started although that much memory can
// be mapped (under a limit on the number of processes, say), the function
// runs on the calling thread instead.
std::optional<int> callOnReservedStack(std::size_t bytes, int (*function)(void*), void* argument);

}  // namespace tollvane
