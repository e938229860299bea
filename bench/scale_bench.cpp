// starhop-scale-bench: how the board window answers a new size and how fast it starts, and the
// memory the program takes at a scale, on private Xvfb screens of 2000 x 1700.
//
//   starhop-scale-bench [--repeat N] STARHOP_BINARY
//
// 1. In this process, the real widget tree started at scale 1 with a six-player game and a
//    piece selected: N times the window is resized, as a window manager does, to the size of
//    scale 2 and then back to that of scale 1. For each: the time from the resize to the board
//    window showing the old board stretched to the new size, and to the board repainted at the
//    new scale (the pictures drawn on the worker, installed, the board drawn again and shown,
//    the X server done with it all); and the longest the toolkit's loop was held by one event
//    meanwhile, which is how long the window could not answer.
//    Also the worker's part alone: prepare_pictures() at scales 1, 2 and 3.
// 2. The binary started N times with -scale 1 and with -scale 2: the time from its start to its
//    board window showing the bare board of that scale.
// 3. The binary's peak resident memory (VmHWM) at scales 1, 2 and 3, once the board shows.
// Medians over the N runs (5 by default), and the worst.
#include <X11/Intrinsic.h>
#include <Xm/Xm.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "art/fit.h"
#include "art/pictures.h"
#include "client/board_scale.h"
#include "client/picture_upload.h"
#include "client/shell.h"
#include "client/view.h"
#include "testkit/clock.h"
#include "testkit/process.h"
#include "testkit/xscreen.h"
#include "testkit/xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char *kScreen = "2000x1700";

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double median() const
    {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    double worst() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

// ---- 1. a resize, in this process ----

struct Resize {
    Figures stretched, repainted, held;
};

// Runs the toolkit until done() holds; the longest single event goes into *held.
bool run_until(XtAppContext app, Display *display, const std::function<bool()> &done,
               double *held)
{
    const Clock::time_point start = Clock::now();
    while (ms_since(start) < 30000) {
        XFlush(display);
        while (XtAppPending(app)) {
            const Clock::time_point one = Clock::now();
            XtAppProcessEvent(app, XtIMAll);
            *held = std::max(*held, ms_since(one));
        }
        if (done())
            return true;
        usleep(200);
    }
    return false;
}

bool resize_to(XtAppContext app, Display *display, double scale, Resize &out)
{
    Widget top = client::main_shell();
    Widget frame = XtParent(client::drawing_a);
    Dimension tw = 0, th = 0, fw = 0, fh = 0;
    XtVaGetValues(top, XmNwidth, &tw, XmNheight, &th, nullptr);
    XtVaGetValues(frame, XmNwidth, &fw, XmNheight, &fh, nullptr);
    const int width = client::frame_width(scale) + tw - fw;
    const int height = client::frame_height(scale) + th - fh;
    double held = 0;
    const Clock::time_point start = Clock::now();
    XResizeWindow(display, XtWindow(top), static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    if (!run_until(app, display, [&] { return client::window_layout().scale() == scale; }, &held))
        return false;
    XSync(display, False);
    out.stretched.add(ms_since(start));
    if (!run_until(app, display, [&] {
            return client::picture_layout().scale() == scale && !client::drawing_pictures();
        }, &held))
        return false;
    XSync(display, False);
    out.repainted.add(ms_since(start));
    out.held.add(held);
    return true;
}

bool measure_resizes(int repeat, Resize &to_two, Resize &to_one)
{
    static char name[] = "starhop";
    static char scale_option[] = "-scale";
    static char one[] = "1";
    static char *argv[] = {name, scale_option, one, nullptr};
    static int argc = 3;
    XtAppContext app = client::build_main_window(argc, argv);
    Display *display = XtDisplay(client::drawing_a);
    double held = 0;
    run_until(app, display, [] { return false; }, &held);
    client::start_new_game(6);
    client::press_cell(11, 3);
    run_until(app, display, [] { return client::table().game().path.size() == 1; }, &held);
    for (int i = 0; i < repeat; ++i)
        if (!resize_to(app, display, 2.0, to_two) || !resize_to(app, display, 1.0, to_one))
            return false;
    return true;
}

// ---- 2 and 3. the binary ----

// The bare board of the scale shows in a window of the board's size: a patch of its middle is
// the art library's background there.
bool board_shown(Display *display, double scale)
{
    static double drawn_scale = 0;
    static imaging::Image bare;
    if (drawn_scale != scale) {
        bare = art::to_image(art::make_background(scale));
        drawn_scale = scale;
    }
    const Window top = testkit::find_top_level(display, "starhop");
    if (top == None)
        return false;
    const art::Layout layout(scale);
    const Window board = testkit::innermost_of_size(display, top, layout.board_width(),
                                                    layout.board_height());
    if (board == None)
        return false;
    const testkit::Rect patch{layout.board_width() / 2 - 32, layout.board_height() / 2 - 32, 64,
                              64};
    const imaging::Image shown = testkit::grab(display, board, patch);
    return shown.width == 64 &&
           testkit::first_difference(shown, patch.x, patch.y, bare, 0, 0, patch).empty();
}

std::string peak_memory(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) {
            const size_t digits = line.find_first_of("0123456789");
            return digits == std::string::npos ? line : line.substr(digits);
        }
    return "?";
}

// Starts the binary at a scale and waits for its board; the time it took, or -1.
double start_binary(const std::string &binary, const std::string &display_name, Display *display,
                    double scale, std::string *memory)
{
    char text[16];
    std::snprintf(text, sizeof text, "%g", scale);
    testkit::Process program;
    testkit::Streams streams;
    streams.input_pipe = false;
    streams.output_file = "/dev/null";
    streams.error_file = "/dev/null";
    const Clock::time_point start = Clock::now();
    if (!program.start({binary, "-display", display_name, "-scale", text}, streams))
        return -1;
    const bool shown = testkit::wait_until([&] { return board_shown(display, scale); }, 20000, 1);
    const double took = ms_since(start);
    if (memory) {
        usleep(300000);
        *memory = peak_memory(program.pid());
    }
    program.kill_now();
    testkit::wait_until([&] { return testkit::find_top_level(display, "starhop") == None; },
                        10000);
    return shown ? took : -1;
}

}  // namespace

int main(int argc, char **argv)
{
    int repeat = 5;
    std::string binary;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else
            binary = argv[i];
    }
    if (binary.empty()) {
        std::fprintf(stderr, "usage: starhop-scale-bench [--repeat N] STARHOP_BINARY\n");
        return 2;
    }

    testkit::Xvfb server(24, kScreen);
    if (!server.ok()) {
        std::fprintf(stderr, "starhop-scale-bench: no Xvfb: %s\n", server.error().c_str());
        return 1;
    }
    Resize to_two, to_one;
    if (!measure_resizes(repeat, to_two, to_one)) {
        std::fprintf(stderr, "starhop-scale-bench: a resize did not repaint\n");
        return 1;
    }
    std::printf("resize (%d runs, %s screen)   stretched shown   repainted   loop held at most\n",
                repeat, kScreen);
    std::printf("  scale 1 to 2             %8.1f ms     %8.1f ms   %8.1f ms (worst %.1f)\n",
                to_two.stretched.median(), to_two.repainted.median(), to_two.held.median(),
                to_two.held.worst());
    std::printf("  scale 2 to 1             %8.1f ms     %8.1f ms   %8.1f ms (worst %.1f)\n",
                to_one.stretched.median(), to_one.repainted.median(), to_one.held.median(),
                to_one.held.worst());
    std::printf("  repainted at 2, worst    %8.1f ms\n", to_two.repainted.worst());
    const client::PixelFormat format = client::pixel_format(XtDisplay(client::drawing_a));
    std::printf("the worker's part (prepare_pictures, %d runs)\n", repeat);
    for (double scale : {1.0, 2.0, 3.0}) {
        Figures drawing;
        for (int i = 0; i < repeat; ++i) {
            const Clock::time_point start = Clock::now();
            const client::PreparedSet set = client::prepare_pictures(scale, format);
            drawing.add(ms_since(start));
        }
        std::printf("  scale %g                  %8.1f ms  (worst %.1f)\n", scale,
                    drawing.median(), drawing.worst());
    }

    testkit::Xvfb binaries(24, kScreen);
    Display *display = XOpenDisplay(binaries.display().c_str());
    // A window of the program may go while it is looked at (a start-up's passing windows, an
    // ended run's): that is no reason to stop.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    if (!binaries.ok() || display == nullptr) {
        std::fprintf(stderr, "starhop-scale-bench: no second Xvfb\n");
        return 1;
    }
    std::printf("first paint (%d runs)         median        worst\n", repeat);
    for (double scale : {1.0, 2.0}) {
        Figures first;
        for (int i = 0; i < repeat; ++i) {
            const double ms = start_binary(binary, binaries.display(), display, scale, nullptr);
            if (ms < 0) {
                std::fprintf(stderr, "starhop-scale-bench: the board at %g never showed\n", scale);
                return 1;
            }
            first.add(ms);
        }
        std::printf("  -scale %g                %8.1f ms  %8.1f ms\n", scale, first.median(),
                    first.worst());
    }
    std::printf("peak resident memory of the program once the board shows\n");
    for (double scale : {1.0, 2.0, 3.0}) {
        std::string memory;
        if (start_binary(binary, binaries.display(), display, scale, &memory) < 0)
            return 1;
        std::printf("  -scale %g                %s\n", scale, memory.c_str());
    }
    XCloseDisplay(display);
    return 0;
}
