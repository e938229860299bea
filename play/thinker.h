// Thinking off the toolkit's thread: a search runs on a worker thread and its result comes
// back on the caller's thread, through a pipe the main loop watches.
//
// The toolkit runs every callback on one thread and a callback never waits, so a computer
// seat's search cannot run inside one. start() hands a job to a fresh worker; when the job
// returns, the worker writes a byte into the pipe, and the main loop (XtAppAddInput on
// wake_fd()) calls collect(), which joins the ended workers and calls done() with the result
// on the caller's thread. Only the latest job's result is wanted: start() and cancel() raise
// the stop flag of the job running, which the search reads and then returns early, and its
// result is dropped. A cancelled worker may still be ending while a new one thinks; every
// worker is joined, the last ones by stop_all(), which the program calls before it exits.
// No X in here, so tests drive it with poll() on wake_fd(). Start reading at start().
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <thread>

#include "play/wake_pipe.h"
#include "rules/path.h"

namespace play {

class Thinker {
public:
    // Runs on the worker; returns as soon as it can once stop is true.
    using Job = std::function<rules::Path(const std::atomic<bool> &stop)>;
    // Runs on the caller's thread, inside collect(); may start the next job.
    using Done = std::function<void(const rules::Path &)>;

    Thinker();
    ~Thinker();  // stop_all()
    Thinker(const Thinker &) = delete;
    Thinker &operator=(const Thinker &) = delete;

    // Readable once a worker has ended: then call collect(). -1 when no pipe could be made.
    int wake_fd() const { return wake_.read_fd(); }

    // Cancels the job running, if any, and starts this one.
    void start(Job job, Done done);
    // The job running is stopped and its result dropped; nothing when none runs.
    void cancel();
    // True while a job runs whose result is wanted.
    bool thinking() const { return wanted_ != nullptr; }
    // True while any worker has not been joined yet, a cancelled one included.
    bool busy() const { return !workers_.empty(); }
    // Joins the workers that have ended and calls the wanted one's done().
    void collect();
    // Cancels and joins every worker: nothing runs any more when it returns.
    void stop_all();

private:
    struct Worker {
        std::atomic<bool> stop{false};
        std::atomic<bool> ended{false};
        rules::Path result;
        Done done;
        std::thread thread;
    };

    WakePipe wake_;  // first in, last out: no worker outlives it (stop_all() joins them all)
    std::list<std::unique_ptr<Worker>> workers_;
    Worker *wanted_ = nullptr;
};

}  // namespace play
