// The board window at the window's scale (see board_scale.h): its place, the worker that draws
// the pictures of a new scale, and the stretched board shown meanwhile. Start reading at
// place_board().
#include "client/board_scale.h"

#include <X11/IntrinsicP.h>  // XtConfigureWidget: the board area places its child
#include <X11/extensions/Xrender.h>
#include <Xm/DrawingA.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <utility>

#include "art/fit.h"
#include "client/draw.h"
#include "client/images.h"
#include "client/picture_upload.h"
#include "client/shell.h"
#include "play/wake_pipe.h"

namespace client {

namespace {

// The classic window's margins round its board, kept at every scale: at scale 1 the window has
// its classic size.
constexpr int kMarginWidth = 5, kMarginHeight = 4;

// One set of pictures drawn off the toolkit's thread. The drawing cannot be stopped half way;
// an object that goes (at exit) waits for it.
struct Job {
    double scale = 1.0;
    PreparedSet result;
    std::atomic<bool> done{false};
    std::thread thread;
    ~Job()
    {
        if (thread.joinable())
            thread.join();
    }
};

struct State {
    Widget frame = nullptr, board = nullptr;
    art::Layout window{1.0}, pictures{1.0};
    PixelFormat format;
    bool stretch = false;  // the server stretches pictures (RENDER on a TrueColor screen)
    play::WakePipe wake;  // before the job: at exit the job's thread is joined first
    bool watched = false;  // the main loop watches the pipe
    std::unique_ptr<Job> job;
    ScaleCounts counts;
    PictureMaker maker;
    XtIntervalId placement_timer = 0;
};

// How long a placement waits for a resize that is queued.
constexpr unsigned long kPlacementDelayMs = 30;

State &state()
{
    static State s;
    return s;
}

void start_job(double scale)
{
    State &s = state();
    auto job = std::make_unique<Job>();
    Job *j = job.get();
    j->scale = scale;
    const PixelFormat format = s.format;
    const play::WakePipe *wake = &s.wake;
    const PictureMaker maker = s.maker ? s.maker : prepare_pictures;
    ++s.counts.drawn;
    j->thread = std::thread([j, format, wake, maker] {
        j->result = maker(j->scale, format);
        j->done.store(true, std::memory_order_release);
        wake->poke();
    });
    s.job = std::move(job);
}

bool install(const PreparedSet &set)
{
    State &s = state();
    if (!install_pictures(s.board, set))
        return false;  /* the pictures there were stay */
    s.pictures = art::Layout(set.scale);
    ++s.counts.installed;
    redraw_board();
    show_whole_board();
    return true;
}

// Whenever a set is drawn or the window's scale changed: the set that fits the window is
// installed, one that no longer fits is dropped, and the one missing is started.
void advance()
{
    State &s = state();
    if (s.job && s.job->done.load(std::memory_order_acquire)) {
        s.job->thread.join();
        const std::unique_ptr<Job> done = std::move(s.job);
        if (done->result.scale == s.window.scale())
            install(done->result);
    }
    if (!s.job && s.pictures.scale() != s.window.scale())
        start_job(s.window.scale());
}

void woken(XtPointer, int *, XtInputId *)
{
    state().wake.drain();
    advance();
}

// A resize of the window already waiting in the queue: a window manager sends one for each
// step of a drag, and only the last of them needs the board placed and shown.
bool another_resize_queued(Display *display, Window shell)
{
    XEventsQueued(display, QueuedAfterReading);
    bool found = false;
    struct Look {
        Window shell;
        bool *found;
    } look = {shell, &found};
    XEvent event;
    XCheckIfEvent(display, &event, [](Display *, XEvent *e, XPointer arg) -> Bool {
        const Look *l = reinterpret_cast<const Look *>(arg);
        if (e->type == ConfigureNotify && e->xconfigure.window == l->shell)
            *l->found = true;
        return False;  // looked at, left in the queue
    }, reinterpret_cast<XPointer>(&look));
    return found;
}

// The board window centred in the board area at the largest scale that fits it.
void place_board()
{
    State &s = state();
    Widget shell = s.frame;
    while (XtParent(shell))
        shell = XtParent(shell);
    if (XtIsRealized(shell) && another_resize_queued(XtDisplay(shell), XtWindow(shell))) {
        // The resize waiting may not change the board area's size (a window manager repeats
        // the last one after a move): then this timer places the board.
        if (!s.placement_timer)
            s.placement_timer = XtAppAddTimeOut(
                XtWidgetToApplicationContext(shell), kPlacementDelayMs,
                [](XtPointer, XtIntervalId *) {
                    state().placement_timer = 0;
                    place_board();
                },
                nullptr);
        return;
    }
    if (s.placement_timer) {
        XtRemoveTimeOut(s.placement_timer);
        s.placement_timer = 0;
    }
    Dimension width = 0, height = 0;
    XtVaGetValues(s.frame, XmNwidth, &width, XmNheight, &height, nullptr);
    const double scale = art::fitting_scale(width, height);
    const bool changed = scale != s.window.scale();
    s.window = art::Layout(scale);
    const int w = s.window.board_width(), h = s.window.board_height();
    XtConfigureWidget(s.board, static_cast<Position>(std::max(0, (width - w) / 2)),
                      static_cast<Position>(std::max(0, (height - h) / 2)),
                      static_cast<Dimension>(w), static_cast<Dimension>(h), 0);
    if (!XtIsRealized(s.board) || whole_screen.pixmap == None)
        return;
    Display *display = XtDisplay(s.board);
    if (changed) {
        // The server would tile the old background under the board stretched over it.
        XSetWindowBackgroundPixmap(display, XtWindow(s.board),
                                   pictures_fit_window() ? original_background.pixmap : None);
    }
    advance();
    show_whole_board();
}

void frame_resized(Widget, XtPointer, XtPointer) { place_board(); }

void stretch_area(Display *display, Window window, int x, int y, int width, int height)
{
    State &s = state();
    // Source pixels per window pixel, and the window pixels the area covers (one more round it:
    // the filter blends neighbours).
    const double sx = static_cast<double>(s.pictures.board_width()) / s.window.board_width();
    const double sy = static_cast<double>(s.pictures.board_height()) / s.window.board_height();
    const int x0 = std::max(0, static_cast<int>(std::floor(x / sx)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(y / sy)) - 1);
    const int x1 = std::min(s.window.board_width(), static_cast<int>(std::ceil((x + width) / sx)) + 1);
    const int y1 = std::min(s.window.board_height(), static_cast<int>(std::ceil((y + height) / sy)) + 1);
    if (x1 <= x0 || y1 <= y0)
        return;
    XRenderPictFormat *format =
        XRenderFindVisualFormat(display, DefaultVisual(display, DefaultScreen(display)));
    const Picture from = XRenderCreatePicture(display, whole_screen.pixmap, format, 0, nullptr);
    const Picture to = XRenderCreatePicture(display, window, format, 0, nullptr);
    XTransform transform = {{{XDoubleToFixed(sx), 0, 0},
                             {0, XDoubleToFixed(sy), 0},
                             {0, 0, XDoubleToFixed(1)}}};
    XRenderSetPictureTransform(display, from, &transform);
    XRenderSetPictureFilter(display, from, FilterBilinear, nullptr, 0);
    XRenderComposite(display, PictOpSrc, from, None, to, x0, y0, 0, 0, x0, y0,
                     static_cast<unsigned>(x1 - x0), static_cast<unsigned>(y1 - y0));
    XRenderFreePicture(display, from);
    XRenderFreePicture(display, to);
}

// Where the server cannot stretch: the old board as it is at the top left, the rest in the
// board area's colour.
void letterbox(Display *display, Window window)
{
    State &s = state();
    Pixel ground = 0;
    XtVaGetValues(s.frame, XmNbackground, &ground, nullptr);
    XSetClipMask(display, board_gc, None);
    XSetForeground(display, board_gc, ground);
    XFillRectangle(display, window, board_gc, 0, 0,
                   static_cast<unsigned>(s.window.board_width()),
                   static_cast<unsigned>(s.window.board_height()));
    XCopyArea(display, whole_screen.pixmap, window, board_gc, 0, 0,
              static_cast<unsigned>(std::min(s.pictures.board_width(), s.window.board_width())),
              static_cast<unsigned>(std::min(s.pictures.board_height(), s.window.board_height())),
              0, 0);
}

}  // namespace

void start_board_scale(Widget frame, Widget board, double scale)
{
    State &s = state();
    s.frame = frame;
    s.board = board;
    Display *display = XtDisplay(board);
    s.format = pixel_format(display);
    int event_base = 0, error_base = 0;
    s.stretch = s.format.direct && XRenderQueryExtension(display, &event_base, &error_base) &&
                XRenderFindVisualFormat(display, DefaultVisual(display, DefaultScreen(display)));
    if (!s.watched) {
        if (s.wake.read_fd() < 0)
            exit_for_missing_picture("of any scale (no pipe for the drawing thread)");
        XtAppAddInput(XtWidgetToApplicationContext(board), s.wake.read_fd(),
                      reinterpret_cast<XtPointer>(XtInputReadMask), woken, nullptr);
        s.watched = true;
    }
    s.window = art::Layout(scale);
    XtVaSetValues(frame, XmNwidth, frame_width(scale), XmNheight, frame_height(scale),
                  XmNmarginWidth, 0, XmNmarginHeight, 0, XmNresizePolicy, XmRESIZE_NONE,
                  nullptr);
    XtVaSetValues(board, XmNx, kMarginWidth / 2, XmNy, kMarginHeight / 2, XmNwidth,
                  s.window.board_width(), XmNheight, s.window.board_height(), nullptr);
    XtAddCallback(frame, XmNresizeCallback, frame_resized, nullptr);
    start_job(scale);
}

bool finish_board_start()
{
    State &s = state();
    if (!s.job)
        return whole_screen.pixmap != None;
    s.job->thread.join();
    const std::unique_ptr<Job> first = std::move(s.job);
    if (!install(first->result))
        return false;
    place_board();  // the window the toolkit made may ask for another scale
    return true;
}

const art::Layout &window_layout() { return state().window; }
const art::Layout &picture_layout() { return state().pictures; }
bool pictures_fit_window() { return state().window.scale() == state().pictures.scale(); }

int frame_width(double scale) { return art::Layout(scale).board_width() + kMarginWidth; }
int frame_height(double scale) { return art::Layout(scale).board_height() + kMarginHeight; }

void show_board_area(int x, int y, int width, int height)
{
    State &s = state();
    if (!s.board || !XtIsRealized(s.board) || whole_screen.pixmap == None)
        return;
    Display *display = XtDisplay(s.board);
    const Window window = XtWindow(s.board);
    if (pictures_fit_window()) {
        XSetClipMask(display, board_gc, whole_screen.mask);
        XSetClipOrigin(display, board_gc, 0, 0);
        XCopyArea(display, whole_screen.pixmap, window, board_gc, x, y,
                  static_cast<unsigned>(width), static_cast<unsigned>(height), x, y);
    } else if (s.stretch) {
        stretch_area(display, window, x, y, width, height);
    } else {
        letterbox(display, window);
    }
}

void show_whole_board()
{
    const art::Layout &drawn = picture_layout();
    show_board_area(0, 0, drawn.board_width(), drawn.board_height());
}

ScaleCounts scale_counts() { return state().counts; }
void set_picture_maker(PictureMaker maker) { state().maker = std::move(maker); }
bool drawing_pictures() { return state().job != nullptr; }

}  // namespace client
