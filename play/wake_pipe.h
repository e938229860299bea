// A pipe that wakes the main loop from a worker thread: the worker pokes it when its job is
// done, the loop watches read_fd() and drains it before it looks at what ended.
//
// Both ends are non-blocking: a worker never waits on a full pipe (a byte already there wakes
// the loop just as well), and drain() reads until the pipe is empty. The pipe must outlive
// every worker that may poke it. The searches' workers (thinker.h) and the window's picture
// drawing use it.
#pragma once

namespace play {

class WakePipe {
public:
    WakePipe();  // read_fd() is -1 when no pipe could be made
    ~WakePipe();
    WakePipe(const WakePipe &) = delete;
    WakePipe &operator=(const WakePipe &) = delete;

    int read_fd() const { return fds_[0]; }
    // From any thread: one byte in; nothing when there is no pipe.
    void poke() const;
    // On the loop's thread: every byte poked so far out.
    void drain() const;

private:
    int fds_[2] = {-1, -1};
};

}  // namespace play
