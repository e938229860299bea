// What the network code needs of a main loop: descriptors watched, and calls after a delay.
//
// The program's loop is the toolkit's (XtLoop: XtAppAddInput and XtAppAddTimeOut), so a
// socket never holds the window up; tests of the connection run the same code under a loop
// of their own over poll(). Every call a loop makes is one of these callbacks, one at a time;
// a callback may unwatch or cancel anything, its own entry included.
#pragma once

#include <X11/Intrinsic.h>

#include <functional>
#include <map>

namespace client {

class Loop {
public:
    using Id = unsigned long;  // 0 names nothing

    virtual ~Loop() = default;
    // ready() is called whenever fd can be read (or written, with writing) until unwatched.
    virtual Id watch(int fd, bool writing, std::function<void()> ready) = 0;
    virtual void unwatch(Id id) = 0;
    // due() is called once, ms milliseconds from now, unless cancelled first.
    virtual Id after(int ms, std::function<void()> due) = 0;
    virtual void cancel(Id id) = 0;
};

// The toolkit's loop of the application context.
class XtLoop : public Loop {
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
        std::function<void()> call;
    };
    static void input_ready(XtPointer data, int *fd, XtInputId *id);
    static void timer_due(XtPointer data, XtIntervalId *id);
    Id add(Entry *entry);

    XtAppContext app_;
    Id next_ = 1;
    std::map<Id, Entry *> entries_;
};

}  // namespace client
