// A thread with a fixed, fully mapped stack for the whole run.
#include "platform/reserved_stack.h"

#include <pthread.h>
#include <sys/mman.h>

namespace tollvane {
namespace {

struct Call {
  int (*function)(void*);
  void* argument;
  int result;
};

void* callThrough(void* call) {
  Call& c = *static_cast<Call*>(call);
  c.result = c.function(c.argument);
  return nullptr;
}

}  // namespace

std::optional<int> callOnReservedStack(std::size_t bytes, int (*function)(void*), void* argument) {
  pthread_attr_t attributes;
  if (::pthread_attr_init(&attributes) != 0) return std::nullopt;
  Call call{function, argument, 0};
  pthread_t thread;
  const bool started = ::pthread_attr_setstacksize(&attributes, bytes) == 0 &&
                       ::pthread_create(&thread, &attributes, callThrough, &call) == 0;
  ::pthread_attr_destroy(&attributes);
  if (!started) {
    // A thread is refused for want of memory or under a limit on processes;
    // only in the second case can the run go on, on this thread's stack.
    void* probe = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED) return std::nullopt;
    ::munmap(probe, bytes);
    return function(argument);
  }
  ::pthread_join(thread, nullptr);
  return call.result;
}

}  // namespace tollvane
