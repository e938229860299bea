// Worker threads for searches, and the pipe that wakes the main loop (see thinker.h).
#include "play/thinker.h"

#include <utility>
#include <vector>

namespace play {

Thinker::Thinker() = default;

Thinker::~Thinker() { stop_all(); }

void Thinker::start(Job job, Done done)
{
    cancel();
    auto worker = std::make_unique<Worker>();
    Worker *w = worker.get();
    w->done = std::move(done);
    const WakePipe *wake = &wake_;
    w->thread = std::thread([w, wake, job = std::move(job)] {
        w->result = job(w->stop);
        w->ended.store(true, std::memory_order_release);
        wake->poke();
    });
    workers_.push_back(std::move(worker));
    wanted_ = w;
}

void Thinker::cancel()
{
    if (wanted_ == nullptr)
        return;
    wanted_->stop.store(true);
    wanted_ = nullptr;
}

void Thinker::collect()
{
    wake_.drain();
    // Out of the list first: a done() may start the next job, which adds to it.
    std::vector<std::unique_ptr<Worker>> ended;
    for (auto it = workers_.begin(); it != workers_.end();) {
        if ((*it)->ended.load(std::memory_order_acquire)) {
            (*it)->thread.join();
            ended.push_back(std::move(*it));
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
    for (std::unique_ptr<Worker> &w : ended) {
        if (w.get() != wanted_)
            continue;
        wanted_ = nullptr;
        if (w->done)
            w->done(w->result);
    }
}

void Thinker::stop_all()
{
    cancel();
    for (std::unique_ptr<Worker> &w : workers_) {
        w->stop.store(true);
        w->thread.join();
    }
    workers_.clear();
}

}  // namespace play
