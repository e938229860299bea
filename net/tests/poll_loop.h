// A main loop over poll() for tests of the network code without a display: the same Loop the
// program gets from the toolkit, run a slice at a time by the test.
#pragma once

#include <poll.h>

#include <functional>
#include <map>
#include <vector>

#include "net/loop.h"
#include "testkit/clock.h"

namespace net {

class PollLoop : public Loop {
public:
    Id watch(int fd, bool writing, std::function<void()> ready) override
    {
        watches_[next_] = Watch{fd, writing, std::move(ready)};
        return next_++;
    }
    void unwatch(Id id) override { watches_.erase(id); }
    Id after(int ms, std::function<void()> due) override
    {
        timers_[next_] = Timer{testkit::now_ms() + ms, std::move(due)};
        return next_++;
    }
    void cancel(Id id) override { timers_.erase(id); }

    // One pass: waits up to wait_ms for a descriptor, then runs what is ready and what is due.
    void run_once(int wait_ms)
    {
        std::vector<pollfd> fds;
        std::vector<Id> ids;
        for (const auto &entry : watches_) {
            fds.push_back(pollfd{entry.second.fd,
                                 static_cast<short>(entry.second.writing ? POLLOUT : POLLIN), 0});
            ids.push_back(entry.first);
        }
        for (const auto &entry : timers_) {
            const double left = entry.second.at - testkit::now_ms();
            wait_ms = std::min(wait_ms, left < 0 ? 0 : static_cast<int>(left) + 1);
        }
        poll(fds.data(), fds.size(), wait_ms);
        for (std::size_t i = 0; i < fds.size(); ++i) {
            const auto at = watches_.find(ids[i]);
            if (fds[i].revents != 0 && at != watches_.end()) {
                const std::function<void()> call = at->second.ready;
                call();
            }
        }
        const double now = testkit::now_ms();
        std::vector<Id> due;
        for (const auto &entry : timers_)
            if (entry.second.at <= now)
                due.push_back(entry.first);
        for (Id id : due) {
            const auto at = timers_.find(id);
            if (at == timers_.end())
                continue;  // cancelled by an earlier callback of this pass
            const std::function<void()> call = std::move(at->second.due);
            timers_.erase(at);
            call();
        }
    }

    // Runs until done() holds or timeout_ms have passed; true when it held.
    bool run_until(const std::function<bool()> &done, int timeout_ms = 15000)
    {
        const testkit::Deadline deadline(timeout_ms);
        while (!done()) {
            if (deadline.passed())
                return false;
            run_once(20);
        }
        return true;
    }

    std::size_t watched() const { return watches_.size(); }
    std::size_t pending_timers() const { return timers_.size(); }

private:
    struct Watch {
        int fd;
        bool writing;
        std::function<void()> ready;
    };
    struct Timer {
        double at;
        std::function<void()> due;
    };
    Id next_ = 1;
    std::map<Id, Watch> watches_;
    std::map<Id, Timer> timers_;
};

}  // namespace net
