// The real starhop binary on private Xvfb screens: start-up, the board, toolkit options, quit.
//
// The binary is driven from outside with XTest. Dialog buttons are gadgets (no windows of their
// own), so the quit question's button positions are measured once on an in-process copy of the
// same widget tree, on the same display, and then clicked on the binary's dialog.
#include <gtest/gtest.h>  // before X: its headers use names X defines as macros

#include "client/images.h"
#include "testing/png.h"
#include "client/shell.h"
#include "testing/xscreen.h"
#include "testing/xvfb.h"

#include <Xm/MessageB.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kStillRunning = -1;

const char *binary() { return std::getenv("STARHOP_BINARY"); }

// Screenshots land in the build tree, next to the client folder: build-test/screenshots/.
std::string screenshot_path(const std::string &name)
{
    std::string dir = binary();
    dir = dir.substr(0, dir.rfind('/')) + "/../screenshots";
    mkdir(dir.c_str(), 0755);
    return dir + "/" + name + ".png";
}

void save_screenshot(Display *display, const ScreenRect &rect, const std::string &name)
{
    std::vector<uint8_t> rgb = grab_rgb(display, rect);
    std::string path = screenshot_path(name);
    EXPECT_TRUE(png::write(path, rect.width, rect.height, rgb)) << path;
}

// One run of the binary; stderr goes to a file the test reads afterwards.
class Program {
public:
    Program(const std::string &display, const std::vector<std::string> &options)
    {
        char name[] = "/tmp/starhop-stderr-XXXXXX";
        int fd = mkstemp(name);
        stderr_path_ = name;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fd, 2);
            std::vector<std::string> args = {binary(), "-display", display};
            args.insert(args.end(), options.begin(), options.end());
            std::vector<char *> argv;
            for (std::string &arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fd);
    }
    ~Program()
    {
        if (status_ == kStillRunning && pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        unlink(stderr_path_.c_str());
    }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // The exit status once the process has ended within ms, else kStillRunning.
    int wait_for_exit(int ms)
    {
        wait_until([&] {
            int status;
            if (status_ == kStillRunning && waitpid(pid_, &status, WNOHANG) == pid_)
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return status_ != kStillRunning;
        }, ms);
        return status_;
    }
    std::string error_output() const
    {
        std::ifstream in(stderr_path_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    pid_t pid_ = -1;
    int status_ = kStillRunning;
    std::string stderr_path_;
};

struct Connection {
    Display *display;
    explicit Connection(const std::string &name) : display(XOpenDisplay(name.c_str())) {}
    ~Connection()
    {
        if (display)
            XCloseDisplay(display);
    }
};

// ---- looking at the board ----

struct BoardComparison {
    long compared = 0, differing = 0;
    int worst = 0;  // largest difference in one channel
};

// Compares the visible part of the board window with the background picture itself.
BoardComparison compare_board(Display *display, Window board, int tolerance)
{
    static XpmPicture background;
    if (background.rgb.empty()) {
        EXPECT_TRUE(decode_xpm(background_xpm, background));
    }
    BoardComparison result;
    ScreenRect area = window_rect(display, board);
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, board, &root, &parent, &children, &count);
    if (children)
        XFree(children);
    ScreenRect clip = window_rect(display, parent);  // the scrolled window shows this much
    ScreenRect visible = {std::max(area.x, clip.x), std::max(area.y, clip.y), 0, 0};
    visible.width = std::min(area.x + area.width, clip.x + clip.width) - visible.x;
    visible.height = std::min(area.y + area.height, clip.y + clip.height) - visible.y;
    if (visible.width <= 0 || visible.height <= 0)
        return result;
    std::vector<uint8_t> shot = grab_rgb(display, visible);
    for (int y = 0; y < visible.height; ++y)
        for (int x = 0; x < visible.width; ++x) {
            int bx = visible.x - area.x + x, by = visible.y - area.y + y;
            const uint8_t *want = &background.rgb[3 * (static_cast<size_t>(by) * background.width + bx)];
            const uint8_t *got = &shot[3 * (static_cast<size_t>(y) * visible.width + x)];
            int diff = 0;
            for (int c = 0; c < 3; ++c)
                diff = std::max(diff, std::abs(int(want[c]) - int(got[c])));
            ++result.compared;
            result.differing += diff > tolerance;
            result.worst = std::max(result.worst, diff);
        }
    return result;
}

// Waits for the binary's main window and its board, shown with the background picture.
Window wait_for_board(Display *display, const std::string &title, int tolerance,
                      Window *top_level = nullptr)
{
    Window top = None, board = None;
    wait_until([&] {
        top = find_top_level(display, title);
        board = top ? find_window_of_size(display, top, kBoardWidth, kBoardHeight) : None;
        return board && window_viewable(display, board) &&
               compare_board(display, board, tolerance).differing == 0;
    });
    if (top_level)
        *top_level = top;
    return board;
}

void expect_board_shown(Display *display, const std::string &title, int tolerance,
                        const std::string &screenshot)
{
    Window top = None;
    Window board = wait_for_board(display, title, tolerance, &top);
    ASSERT_NE(top, None) << "no viewable window named " << title;
    ASSERT_NE(board, None) << "no 724 x 746 board window";
    save_screenshot(display, window_rect(display, top), screenshot);
    BoardComparison cmp = compare_board(display, board, tolerance);
    EXPECT_GT(cmp.compared, 700L * 700L) << "too little of the board is visible";
    EXPECT_EQ(cmp.differing, 0) << "of " << cmp.compared << " pixels; worst channel difference "
                                << cmp.worst;
}

int visual_class(Display *display)
{
    return DefaultVisual(display, DefaultScreen(display))->c_class;
}

// ---- start-up on several screens ----

TEST(Startup, ShowsTheBoardOnATrueColorScreen)
{
    ASSERT_NE(binary(), nullptr) << "STARHOP_BINARY is not set";
    testing::Xvfb x(24);
    ASSERT_TRUE(x.ok());
    Connection c(x.display());
    ASSERT_NE(c.display, nullptr);
    ASSERT_EQ(visual_class(c.display), TrueColor);
    Program starhop(x.display(), {});
    expect_board_shown(c.display, "starhop", 0, "startup-truecolor-24");

    // Before any New Game, presses on the board change nothing that is shown.
    Window board = wait_for_board(c.display, "starhop", 0);
    ASSERT_NE(board, None);
    ScreenRect rect = window_rect(c.display, board);
    const int presses[][2] = {{362, 85}, {340, 125}, {92, 243}, {362, 400}, {5, 5}};
    for (const auto &press : presses)
        click_at(c.display, rect.x + press[0], rect.y + press[1]);
    XSync(c.display, False);
    usleep(300 * 1000);
    EXPECT_EQ(compare_board(c.display, board, 0).differing, 0);
    EXPECT_EQ(starhop.wait_for_exit(0), kStillRunning) << starhop.error_output();
}

TEST(Startup, ShowsTheBoardOnAPseudoColorScreen)
{
    ASSERT_NE(binary(), nullptr) << "STARHOP_BINARY is not set";
    testing::Xvfb x(8);
    ASSERT_TRUE(x.ok());
    Connection c(x.display());
    ASSERT_NE(c.display, nullptr);
    ASSERT_EQ(visual_class(c.display), PseudoColor);
    Program starhop(x.display(), {});
    expect_board_shown(c.display, "starhop", 0, "startup-pseudocolor-8");
    EXPECT_EQ(starhop.wait_for_exit(0), kStillRunning) << starhop.error_output();
}

// Another client has taken every free colour cell, none of them an exact board colour: the
// pictures must come up in the nearest colours instead of failing.
TEST(Startup, FullColormapGivesTheNearestColours)
{
    ASSERT_NE(binary(), nullptr) << "STARHOP_BINARY is not set";
    testing::Xvfb x(8);
    ASSERT_TRUE(x.ok());
    Connection c(x.display());
    ASSERT_NE(c.display, nullptr);
    Colormap colormap = DefaultColormap(c.display, DefaultScreen(c.display));
    // A 6 x 7 x 6 colour cube whose levels avoid the board's channel values, then anything
    // else until the colormap is full. The cells stay taken while this connection lives.
    const int reds[] = {20, 70, 110, 160, 215, 245};
    const int greens[] = {20, 60, 100, 140, 170, 215, 245};
    int taken = 0;
    for (int r : reds)
        for (int g : greens)
            for (int b : reds) {
                XColor colour = {};
                colour.red = static_cast<unsigned short>(r * 257);
                colour.green = static_cast<unsigned short>(g * 257);
                colour.blue = static_cast<unsigned short>(b * 257);
                taken += XAllocColor(c.display, colormap, &colour) != 0;
            }
    for (int k = 1; k < 4096; ++k) {
        XColor colour = {};
        colour.red = static_cast<unsigned short>((20 + k * 7 % 200) * 257);
        colour.green = static_cast<unsigned short>((30 + k * 13 % 200) * 257);
        colour.blue = static_cast<unsigned short>((25 + k * 29 % 200) * 257);
        if (!XAllocColor(c.display, colormap, &colour))
            break;
    }
    unsigned long spare;
    ASSERT_FALSE(XAllocColorCells(c.display, colormap, False, nullptr, 0, &spare, 1))
        << "the colormap still has a free cell";
    ASSERT_GT(taken, 150);  // the server keeps a small cube of its own
    XSync(c.display, False);

    Program starhop(x.display(), {});
    // The cube's levels are at most 30 apart from any board channel value.
    expect_board_shown(c.display, "starhop", 30, "startup-full-colormap-8");
    EXPECT_EQ(starhop.wait_for_exit(0), kStillRunning) << starhop.error_output();
}

TEST(Startup, TakesTheToolkitOptionsAndIgnoresOtherArguments)
{
    ASSERT_NE(binary(), nullptr) << "STARHOP_BINARY is not set";
    testing::Xvfb x(24);
    ASSERT_TRUE(x.ok());
    Connection c(x.display());
    ASSERT_NE(c.display, nullptr);
    Program starhop(x.display(),
                    {"-geometry", "+60+12", "-title", "board under test", "-xrm",
                     "*menu.Game.labelString: Spiel", "left over"});
    Window top = None;
    ASSERT_NE(wait_for_board(c.display, "board under test", 0, &top), None)
        << starhop.error_output();
    ScreenRect rect = window_rect(c.display, top);
    EXPECT_EQ(rect.x, 60);
    EXPECT_EQ(rect.y, 12);
    EXPECT_EQ(rect.width, 729);
    EXPECT_EQ(rect.height, 781);
    save_screenshot(c.display, rect, "startup-options");
    EXPECT_EQ(starhop.wait_for_exit(0), kStillRunning) << starhop.error_output();
}

// ---- the quit flow on the binary ----

// Where the quit question's buttons sit inside its dialog window, measured in-process.
struct QuitLayout {
    int width = 0, height = 0;
    ScreenRect ok, cancel;
};

ScreenRect gadget_rect(Widget w)
{
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    Arg args[4];
    XtSetArg(args[0], XmNx, &x);
    XtSetArg(args[1], XmNy, &y);
    XtSetArg(args[2], XmNwidth, &width);
    XtSetArg(args[3], XmNheight, &height);
    XtGetValues(w, args, 4);
    return {x, y, width, height};
}

QuitLayout measure_quit_question(XtAppContext app, Widget exit_button)
{
    QuitLayout layout;
    ExitCallback(exit_button, nullptr, nullptr);
    Widget dialog = XtNameToWidget(exit_button, "dialog_popup.dialog");
    if (!dialog)
        return layout;
    Display *display = XtDisplay(dialog);
    auto pump = [&] {
        XSync(display, False);
        while (XtAppPending(app))
            XtAppProcessEvent(app, XtIMAll);
    };
    wait_until([&] {
        pump();
        return XtIsRealized(dialog) && window_viewable(display, XtWindow(dialog));
    });
    ScreenRect box = gadget_rect(dialog);
    layout.width = box.width;
    layout.height = box.height;
    layout.ok = gadget_rect(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON));
    layout.cancel = gadget_rect(XmMessageBoxGetChild(dialog, XmDIALOG_CANCEL_BUTTON));
    XtUnmanageChild(dialog);
    Widget top = dialog;
    while (XtParent(top))
        top = XtParent(top);
    XtUnmapWidget(top);
    wait_until([&] {
        pump();
        return !window_viewable(display, XtWindow(dialog)) && !window_viewable(display, XtWindow(top));
    });
    return layout;
}

void click_inside(Display *display, Window window, const ScreenRect &part)
{
    ScreenRect rect = window_rect(display, window);
    click_at(display, rect.x + part.x + part.width / 2, rect.y + part.y + part.height / 2);
}

// Opens the Game menu of the binary's window and chooses Exit; returns the question's window.
Window choose_exit(Display *display, Window top)
{
    std::vector<Window> frame = child_windows(display, top);
    if (frame.empty())
        return None;
    Window menubar = None;  // the main window's child at its top edge
    for (Window w : child_windows(display, frame[0]))
        if (window_rect(display, w).y == window_rect(display, top).y)
            menubar = w;
    if (!menubar)
        return None;
    Window game = None;  // the leftmost cascade button
    for (Window w : child_windows(display, menubar))
        if (!game || window_rect(display, w).x < window_rect(display, game).x)
            game = w;
    std::vector<Window> before = child_windows(display, DefaultRootWindow(display));
    click_window(display, game);

    Window pane = None;  // the posted pulldown: tear-off control, New Game, Exit
    wait_until([&] {
        for (Window shell : new_top_levels(display, {}))
            for (Window w : child_windows(display, shell))
                if (window_viewable(display, w) && child_windows(display, w).size() == 3)
                    pane = w;
        return pane != None;
    }, 5000);
    if (!pane)
        return None;
    Window exit = None;  // the lowest entry
    for (Window w : child_windows(display, pane))
        if (!exit || window_rect(display, w).y > window_rect(display, exit).y)
            exit = w;
    click_window(display, exit);

    Window question = None;
    wait_until([&] {
        question = find_top_level(display, "dialog_popup");
        return question != None;
    }, 5000);
    return question;
}

TEST(Quit, CancelKeepsRunningTheSameQuestionReturnsAndOkEndsWithStatusZero)
{
    ASSERT_NE(binary(), nullptr) << "STARHOP_BINARY is not set";
    testing::Xvfb x(24);
    ASSERT_TRUE(x.ok());

    // The in-process copy is named differently so that its windows are never taken for the
    // binary's.
    static char name[] = "measure";
    static char *argv[] = {name, nullptr};
    int argc = 1;
    XtAppContext app = build_main_window(argc, argv);
    Widget top = drawing_a;
    while (XtParent(top))
        top = XtParent(top);
    Widget game = XtNameToWidget(top, "mainwindow.menu.Game");
    ASSERT_NE(game, nullptr);
    Widget pane = nullptr;
    Arg arg;
    XtSetArg(arg, XmNsubMenuId, &pane);
    XtGetValues(game, &arg, 1);
    ASSERT_NE(pane, nullptr);
    QuitLayout layout = measure_quit_question(app, XtNameToWidget(pane, "Exit"));
    ASSERT_GT(layout.ok.width, 0) << "could not measure the quit question";

    Connection c(x.display());
    ASSERT_NE(c.display, nullptr);
    Program starhop(x.display(), {});
    Window main_window = None;
    ASSERT_NE(wait_for_board(c.display, "starhop", 0, &main_window), None);

    Window question = choose_exit(c.display, main_window);
    ASSERT_NE(question, None) << "Exit did not show the question";
    ScreenRect rect = window_rect(c.display, question);
    ASSERT_EQ(rect.width, layout.width) << "the binary's question is laid out differently";
    ASSERT_EQ(rect.height, layout.height) << "the binary's question is laid out differently";
    ScreenRect both = {0, 0, 729, 781};
    save_screenshot(c.display, both, "quit-question");

    click_inside(c.display, question, layout.cancel);
    EXPECT_TRUE(wait_until([&] { return !window_viewable(c.display, question); }, 5000))
        << "Cancel did not hide the question";
    EXPECT_EQ(starhop.wait_for_exit(300), kStillRunning) << "Cancel ended the program";
    EXPECT_NE(wait_for_board(c.display, "starhop", 0), None) << "the board changed";

    Window again = choose_exit(c.display, main_window);
    EXPECT_EQ(again, question) << "a second question was created";
    ASSERT_NE(again, None);
    click_inside(c.display, again, layout.ok);
    EXPECT_EQ(starhop.wait_for_exit(10000), 0) << starhop.error_output();
}

}  // namespace
