// Filling closed standard descriptors before the run opens any file.
#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tollvane {

void openClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // An open takes the lowest free descriptor, which is `fd`, since the
    // ones below it are open by now. Without /dev/null (a bare chroot) a
    // path-only descriptor of the root still holds the number: reads and
    // writes through it fail, as console writes may.
    int opened = ::open("/dev/null", O_RDWR | O_NOCTTY);
    if (opened < 0) opened = ::open("/", O_PATH);
    if (opened < 0 || opened == fd) continue;
    ::dup2(opened, fd);
    ::close(opened);
  }
}

}  // namespace tollvane
