// The move presenter (see move_presenter.h): a queue of presentations drawn step by step from
// toolkit timers. run() draws until a pause is due, sets one timer and returns; the timer
// calls run() again. Start reading at run().
#include "client/move_presenter.h"

#include <deque>
#include <utility>

#include "client/draw.h"
#include "client/shell.h"

namespace client {

namespace {

struct Running {
    Presentation presentation;
    bool marks_drawn = false;
    bool held = false;       // the hold after the marks is over
    size_t next = 0;         // the next operation of the move to draw
    bool legs_begun = false;
    bool paused = false;     // the pause before operation `next` is over
};

// More than this waiting, and nobody could follow it any more (a server that floods us): what
// is shown is finished at once, and the queue never holds more.
constexpr std::size_t kMaxWaiting = 256;

std::deque<Running> queue;
XtIntervalId timer = 0;
bool running = false;    // run() is on the stack: present() from a done() only queues
bool finishing = false;  // draw everything now, no timers
bool hurried = false;    // the same, until the queue is empty: it grew past kMaxWaiting

void run();

void timer_fired(XtPointer, XtIntervalId *)
{
    timer = 0;
    Running &front = queue.front();
    if (!front.held)
        front.held = true;
    else
        front.paused = true;
    run();
}

void wait(int ms)
{
    timer = XtAppAddTimeOut(XtWidgetToApplicationContext(drawing_a),
                            static_cast<unsigned long>(ms), timer_fired, nullptr);
}

int leg_pause() { return app_resources.leg_pause > 0 ? app_resources.leg_pause : 0; }

// Draws the front presentation as far as it goes without waiting; true when it is complete.
bool advance(Running &r)
{
    if (!r.marks_drawn) {
        carry_out(drawing_a, r.presentation.marks);
        r.marks_drawn = true;
        if (r.presentation.hold_ms > 0 && !finishing && !hurried) {
            wait(r.presentation.hold_ms);
            return false;
        }
        r.held = true;
    }
    const play::Ops &ops = r.presentation.move;
    while (r.next < ops.size()) {
        const play::Op &op = ops[r.next];
        if (op.kind == play::Op::kMove) {
            if (r.legs_begun && !r.paused && leg_pause() > 0 && !finishing && !hurried) {
                wait(leg_pause());
                return false;
            }
            r.legs_begun = true;
            r.paused = false;
        }
        carry_out(drawing_a, play::Ops{op});
        ++r.next;
    }
    return true;
}

void run()
{
    if (running)
        return;
    running = true;
    while (!queue.empty() && timer == 0) {
        if (!advance(queue.front()))
            break;
        std::function<void()> done = std::move(queue.front().presentation.done);
        queue.pop_front();
        if (done)
            done();  // may present the next move: it queues and this loop draws it
    }
    running = false;
    if (queue.empty())
        hurried = false;
}

}  // namespace

void present(Presentation presentation)
{
    Running r;
    r.presentation = std::move(presentation);
    queue.push_back(std::move(r));
    if (queue.size() > kMaxWaiting && !hurried) {
        hurried = true;
        if (timer != 0) {
            XtRemoveTimeOut(timer);
            timer = 0;
        }
    }
    run();
}

bool presenting() { return !queue.empty(); }

void finish_presenting()
{
    if (running || finishing)
        return;  // a done() callback: its own presentation goes on afterwards
    if (timer != 0) {
        XtRemoveTimeOut(timer);
        timer = 0;
    }
    finishing = true;
    run();
    finishing = false;
}

}  // namespace client
