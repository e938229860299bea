// The toolkit's main loop behind the Loop interface (see main_loop.h).
#include "client/main_loop.h"

namespace client {

XtLoop::~XtLoop()
{
    while (!entries_.empty()) {
        const Id id = entries_.begin()->first;
        if (entries_.begin()->second->timer)
            cancel(id);
        else
            unwatch(id);
    }
}

XtLoop::Id XtLoop::add(Entry *entry)
{
    entry->loop = this;
    entry->id = next_++;
    entries_[entry->id] = entry;
    return entry->id;
}

// The player comes first: while X events wait, a descriptor's turn is put off (it is still
// ready, so the loop comes back to it at once), a few turns at most, so that a server that
// never stops writing cannot take the window from the player, nor the player the network.
// The callback is taken out of its entry first: it may unwatch itself, which deletes the entry.
void XtLoop::input_ready(XtPointer data, int *, XtInputId *)
{
    Entry *entry = static_cast<Entry *>(data);
    if (entry->put_off < kMaxPutOff && (XtAppPending(entry->loop->app_) & XtIMXEvent)) {
        ++entry->put_off;
        return;
    }
    entry->put_off = 0;
    const std::function<void()> call = entry->call;
    call();
}

void XtLoop::timer_due(XtPointer data, XtIntervalId *)
{
    Entry *entry = static_cast<Entry *>(data);
    const std::function<void()> call = std::move(entry->call);
    entry->loop->entries_.erase(entry->id);  // the toolkit has dropped a timer that is due
    delete entry;
    call();
}

XtLoop::Id XtLoop::watch(int fd, bool writing, std::function<void()> ready)
{
    Entry *entry = new Entry{this, 0, false, 0, 0, std::move(ready)};
    const Id id = add(entry);
    const XtPointer condition =
        reinterpret_cast<XtPointer>(static_cast<long>(writing ? XtInputWriteMask : XtInputReadMask));
    entry->xt_id = XtAppAddInput(app_, fd, condition, input_ready, entry);
    return id;
}

void XtLoop::unwatch(Id id)
{
    const auto at = entries_.find(id);
    if (at == entries_.end() || at->second->timer)
        return;
    XtRemoveInput(at->second->xt_id);
    delete at->second;
    entries_.erase(at);
}

XtLoop::Id XtLoop::after(int ms, std::function<void()> due)
{
    Entry *entry = new Entry{this, 0, true, 0, 0, std::move(due)};
    const Id id = add(entry);
    entry->xt_id = XtAppAddTimeOut(app_, static_cast<unsigned long>(ms < 0 ? 0 : ms), timer_due,
                                   entry);
    return id;
}

void XtLoop::cancel(Id id)
{
    const auto at = entries_.find(id);
    if (at == entries_.end() || !at->second->timer)
        return;
    XtRemoveTimeOut(at->second->xt_id);
    delete at->second;
    entries_.erase(at);
}

}  // namespace client
