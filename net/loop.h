// What a connection needs of a main loop: descriptors watched, and calls after a delay.
//
// The game window's loop is the toolkit's (client/main_loop.h: XtAppAddInput and
// XtAppAddTimeOut), so a socket never holds the window up; tests run the same code under a
// loop of their own over poll(). Every call a loop makes is one of these callbacks, one at a
// time; a callback may unwatch or cancel anything, its own entry included.
#pragma once

#include <functional>

namespace net {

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

}  // namespace net
