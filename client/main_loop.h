// The Xt adaptor of the main-loop interface (net/loop.h): descriptors through XtAppAddInput,
// delays through XtAppAddTimeOut, on the application context's own loop. X events go first: a
// descriptor that is ready waits a few turns while the player's events are served.
#pragma once

#include <X11/Intrinsic.h>

#include <functional>
#include <map>

#include "net/loop.h"

namespace client {

// The toolkit's loop of the application context.
class XtLoop : public net::Loop {
public:
    explicit XtLoop(XtAppContext app) : app_(app) {}
    ~XtLoop() override;

    Id watch(int fd, bool writing, std::function<void()> ready) override;
    void unwatch(Id id) override;
    Id after(int ms, std::function<void()> due) override;
    void cancel(Id id) override;

private:
    struct Entry {
        XtLoop *loop;
        Id id;
        bool timer;
        unsigned long xt_id;  // the XtInputId or XtIntervalId
        int put_off;          // turns given to X events in a row (a descriptor's)
        std::function<void()> call;
    };
    static constexpr int kMaxPutOff = 8;
    static void input_ready(XtPointer data, int *fd, XtInputId *id);
    static void timer_due(XtPointer data, XtIntervalId *id);
    Id add(Entry *entry);

    XtAppContext app_;
    Id next_ = 1;
    std::map<Id, Entry *> entries_;
};

}  // namespace client
