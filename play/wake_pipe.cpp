// The pipe that wakes the main loop from a worker thread (see wake_pipe.h).
#include "play/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace play {

WakePipe::WakePipe()
{
    if (pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0)
        fds_[0] = fds_[1] = -1;
}

WakePipe::~WakePipe()
{
    for (int fd : fds_)
        if (fd >= 0)
            close(fd);
}

void WakePipe::poke() const
{
    if (fds_[1] < 0)
        return;
    const char byte = 1;
    ssize_t n;
    do {
        n = write(fds_[1], &byte, 1);
    } while (n < 0 && errno == EINTR);
}

void WakePipe::drain() const
{
    char bytes[64];
    while (fds_[0] >= 0 && read(fds_[0], bytes, sizeof bytes) > 0) {
    }
}

}  // namespace play
