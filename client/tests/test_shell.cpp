// The real widget tree and image records, built in-process on a private Xvfb.
//
// build_main_window() runs once per process; the interaction tests drive it with XTest events
// and pump the toolkit's queue themselves.
// gtest first: X's macros (None, Bool...) would break its headers.
#include <gtest/gtest.h>

#include "client/board_scale.h"
#include "client/images.h"
#include "client/messages.h"
#include "client/help_window.h"
#include "client/network_view.h"
#include "client/players_dialog.h"
#include "client/settings_store.h"
#include "client/shell.h"
#include "client/tests/gui_support.h"
#include "play/files.h"
#include "play/settings.h"
#include "testkit/scratch_dir.h"
#include "imaging/xpm_decode.h"
#include "testkit/clock.h"
#include "testkit/xscreen.h"
#include "testkit/xvfb.h"

#include <Xm/CascadeB.h>
#include <Xm/DrawingA.h>
#include <Xm/Label.h>
#include <Xm/MainW.h>
#include <Xm/MenuShell.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <X11/Shell.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <functional>
#include <string>
#include <vector>

namespace client {
namespace {

using testkit::child_windows;
using testkit::click_at;
using testkit::new_top_levels;
using testkit::wait_until;
using testkit::window_rect;
using testkit::window_viewable;

// State that the tests in this process share: one private X server and one widget tree. context
// and toplevel stay null when the server did not start, so nothing may use them before
// Shell::SetUp() has checked xvfb.ok().
struct App {
    testkit::Xvfb xvfb;
    XtAppContext context = nullptr;
    Widget toplevel = nullptr;
};

// The build runs inside the initializer of a function static, so the first call starts the server
// and builds the window, and later calls just return the same instance. The lambda can use
// instance without capturing it because it has static storage.
App &app()
{
    static App instance;  // lives to the end of the process, and its Xvfb with it
    static const bool built = [] {
        App *a = &instance;
        if (!a->xvfb.ok())
            return false;
        // Name and array are static so that they stay valid after build_main_window() has
        // returned. argc is 1 and the null entry closes the array, as main() would get them.
        static char name[] = "starhop";
        static char *argv[] = {name, nullptr};
        int argc = 1;
        // The folder is static so that it outlasts this lambda: later tests still write settings
        // below it. XDG_CONFIG_HOME must be set before the window is built, or start-up could read
        // the settings of whoever runs the tests.
        static testkit::ScratchDir config;  // the settings are the test's own
        setenv("XDG_CONFIG_HOME", config.file("config").c_str(), 1);
        a->context = build_main_window(argc, argv);
        Widget w = drawing_a;
        // Climbs from the board widget to the root of its tree, the one widget without a parent;
        // that is the application shell the lookups by name start from.
        while (XtParent(w))
            w = XtParent(w);
        a->toplevel = w;
        return true;
    }();
    (void)built;
    return instance;
}

// Needs a built tree: with toplevel still null there is no widget to take the display from.
Display *display() { return XtDisplay(app().toplevel); }

// Compares the procedure only, not the client data registered with it. An Xt callback list ends
// with an entry whose callback is null, and a widget with no callbacks may give a null list; the
// loop condition covers both.
bool has_callback(Widget w, String list, XtCallbackProc proc)
{
    for (XtCallbackList entry = get<XtCallbackList>(w, list); entry && entry->callback; ++entry)
        if (entry->callback == proc)
            return true;
    return false;
}

std::vector<Widget> managed_children(Widget w)
{
    // Children and count are resources of composite widgets, so w must be one. Popup shells are
    // not among these children; quit_dialogs() has to look for them elsewhere.
    WidgetList children = get<WidgetList>(w, XmNchildren);
    Cardinal count = get<Cardinal>(w, XmNnumChildren);
    std::vector<Widget> result;
    // Keeps the order of the parent's child list, which the menu and dialog tests rely on when
    // they compare by position.
    for (Cardinal i = 0; i < count; ++i)
        if (XtIsManaged(children[i]))
            result.push_back(children[i]);
    return result;
}

std::vector<std::string> names(const std::vector<Widget> &widgets)
{
    std::vector<std::string> result;
    for (Widget w : widgets)
        result.push_back(XtName(w));
    return result;
}

// The dotted path is followed from the shell downwards. A name that is not found gives null, which
// is why the tests assert on a widget before they use it.
Widget menubar() { return XtNameToWidget(app().toplevel, "mainwindow.menu"); }
Widget cascade(const char *name) { return XtNameToWidget(menubar(), name); }
// The help window is a popup shell: shown when it is up on the screen.
bool help_shown()
{
    // The order matters: first that a help shell exists, then that it is realized and so has a
    // window, and only then the question to the server about that window.
    return help_shell() && XtIsRealized(help_shell()) &&
           testkit::window_viewable(display(), XtWindow(help_shell()));
}

// The status line under the board: the classic window is taller by its height.
int status_height()
{
    // Read from the widget rather than written as a number, so the window heights expected below
    // follow the real height of the line.
    return get<Dimension>(XtNameToWidget(app().toplevel, "mainwindow.status"), XmNheight);
}
// The pulldown is not a child of its cascade button, so it cannot be found by name below it; the
// button's XmNsubMenuId resource is the link between the two.
Widget submenu(const char *cascade_name) { return get<Widget>(cascade(cascade_name), XmNsubMenuId); }
Widget exit_button() { return XtNameToWidget(submenu("Game"), "Exit"); }

// ---- driving the real toolkit ----

void pump(int ms = 150)
{
    // Sends the buffered requests and waits until the server has handled them, so the events they
    // cause are already on their way when the loop starts.
    XSync(display(), False);
    // The condition is false on purpose: wait_until() then runs for the whole time given, and
    // events that arrive late, such as those after a click, are handled too.
    wait_until([] {
        // XtAppProcessEvent() blocks when there is nothing to do, so it is called only while
        // something is pending. XtIMAll includes timers and other inputs besides X events.
        while (XtAppPending(app().context))
            XtAppProcessEvent(app().context, XtIMAll);
        return false;
    }, ms);
}

// Like pump(), but returns true as soon as done() holds and false when the time runs out. done()
// is asked after the queue has been drained, so it sees the state the handled events left behind.
template <typename Done> bool pump_until(Done done, int ms = 5000)
{
    return wait_until([&] {
        XSync(display(), False);
        while (XtAppPending(app().context))
            XtAppProcessEvent(app().context, XtIMAll);
        return done();
    }, ms);
}

// Clicks the middle of a widget or gadget where the server has it now.
void click(Widget w)
{
    // A gadget has no window of its own and draws in its parent's, so its own position has to be
    // added there; a widget's window starts at 0, 0. For a gadget at x 10 and 40 wide, the point
    // is 10 + 40 / 2 = 30 in the parent's window.
    Widget holder = XtIsWidget(w) ? w : XtParent(w);
    int x = XtIsWidget(w) ? 0 : get<Position>(w, XmNx);
    int y = XtIsWidget(w) ? 0 : get<Position>(w, XmNy);
    int rx, ry;
    Window child;
    // The click is made in root coordinates, so the server is asked where the window is at this
    // moment, after any move by a menu or a shell.
    XTranslateCoordinates(display(), XtWindow(holder), DefaultRootWindow(display()),
                          x + get<Dimension>(w, XmNwidth) / 2, y + get<Dimension>(w, XmNheight) / 2,
                          &rx, &ry, &child);
    click_at(display(), rx, ry);
    // Lets the toolkit handle the press and release before the caller looks at the result. Effects
    // that may take longer still need a pump_until().
    pump();
}

// The quit question lives under the Exit button as a popup, once Exit has been chosen.
std::vector<Widget> quit_dialogs()
{
    std::vector<Widget> result;
    Widget button = exit_button();
    // Popup shells are kept apart from the normal children, so this reads the list in the widget's
    // core part, which is what the private Xt headers are included for. The vector is empty until
    // the first Exit, and a second entry would mean that the question was created twice.
    for (Cardinal i = 0; i < button->core.num_popups; ++i)
        if (Widget d = XtNameToWidget(button->core.popup_list[i], "dialog"))
            result.push_back(d);
    return result;
}

void choose_exit_from_menu_bar()
{
    click(cascade("Game"));
    // A failed ASSERT returns from this helper only, and the calling test goes on. The callers
    // therefore wait for the question themselves afterwards.
    ASSERT_TRUE(pump_until([] { return shown(submenu("Game")); })) << "Game menu did not post";
    click(exit_button());
}

// Takes the picture from the screen, not from the window, so whatever lies over the widget is in
// it as well. The widget must be up when this is called.
void save_screenshot(Widget w, const std::string &name)
{
    // The client:: in front selects the function of the enclosing namespace that takes a name and
    // an image, instead of this one.
    client::save_screenshot(name, testkit::grab_screen(display(), window_rect(display(), XtWindow(w))));
}

// The tests share one window and run in the order they are written, so each has to leave it usable
// for the next: dialogs closed, toggles off, the window back at its classic size. Several checks
// below also depend on no earlier test having started a game.
class Shell : public ::testing::Test {
protected:
    // The first call of app() happens here and builds the window. A fatal failure in SetUp() makes
    // gtest skip the test body, which would otherwise use a null toplevel.
    void SetUp() override { ASSERT_TRUE(app().xvfb.ok()) << "Xvfb did not start"; }
};

// ---- the tree ----

TEST_F(Shell, ApplicationShellMainWindowAndBoardArea)
{
    Widget top = app().toplevel;
    EXPECT_TRUE(XtIsApplicationShell(top));
    const char *name = nullptr, *klass = nullptr;
    // The casts only satisfy Xt's signature. The strings belong to Xt and are not freed here.
    XtGetApplicationNameAndClass(display(), const_cast<char **>(&name), const_cast<char **>(&klass));
    EXPECT_STREQ(klass, "Mainwindow");
    // The classic window's size at the classic scale.
    EXPECT_EQ(get<Dimension>(top, XmNwidth), 729);
    // The classic window and the status line under the board.
    EXPECT_EQ(get<Dimension>(top, XmNheight), 781 + status_height());
    // It may be made as small as the board at the smallest scale.
    EXPECT_EQ(get<int>(top, XmNminWidth), 729 - kBoardWidth + 362);
    // Menu bar, status line and margins keep their size whatever the scale, so the smallest height
    // is the classic window less the classic board plus the smallest board, 373 high.
    EXPECT_EQ(get<int>(top, XmNminHeight), 781 + status_height() - kBoardHeight + 373);

    Widget mainwindow = XtNameToWidget(top, "mainwindow");
    ASSERT_NE(mainwindow, nullptr);
    EXPECT_EQ(XtClass(mainwindow), xmMainWindowWidgetClass);
    EXPECT_EQ(XtParent(mainwindow), top);

    Widget frame = XtNameToWidget(mainwindow, "frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(XtClass(frame), xmDrawingAreaWidgetClass);
    // With any other policy a DrawingArea may change its own size to suit its children. Here the
    // window decides the size of the area, and the board is fitted into it.
    EXPECT_EQ(get<unsigned char>(frame, XmNresizePolicy), XmRESIZE_NONE);

    EXPECT_EQ(get<Widget>(mainwindow, XmNmenuBar), menubar());
    EXPECT_EQ(get<Widget>(mainwindow, XmNworkWindow), frame);
}

TEST_F(Shell, BoardDrawingArea)
{
    Widget frame = XtNameToWidget(app().toplevel, "mainwindow.frame");
    ASSERT_NE(drawing_a, nullptr);
    EXPECT_STREQ(XtName(drawing_a), "drawing_a");
    EXPECT_EQ(XtClass(drawing_a), xmDrawingAreaWidgetClass);
    EXPECT_EQ(XtParent(drawing_a), frame);  // centred in the board area
    EXPECT_TRUE(XtIsManaged(drawing_a));
    EXPECT_EQ(get<Dimension>(drawing_a, XmNwidth), kBoardWidth);
    EXPECT_EQ(get<Dimension>(drawing_a, XmNheight), kBoardHeight);
    // The board is centred by halving the space left over, so a position of 2 means the area is 4
    // or 5 pixels larger than the board.
    EXPECT_EQ(get<Position>(drawing_a, XmNx), 2);
    EXPECT_EQ(get<Position>(drawing_a, XmNy), 2);
    EXPECT_EQ(get<unsigned char>(drawing_a, XmNresizePolicy), XmRESIZE_NONE);
    EXPECT_TRUE(has_callback(drawing_a, XmNinputCallback, drawing_area_callback));
    EXPECT_TRUE(has_callback(drawing_a, XmNexposeCallback, drawing_area_expose_redraw));
    // The server paints exposed parts with a window's background before the expose event arrives,
    // so the bare board appears even before the redraw callback has run.
    EXPECT_EQ(get<Pixmap>(drawing_a, XmNbackgroundPixmap), original_background.pixmap);
    EXPECT_NE(board_gc, nullptr);
}

TEST_F(Shell, MenuBarMenusEntriesAndCallbacks)
{
    ASSERT_NE(menubar(), nullptr);
    EXPECT_EQ(get<unsigned char>(menubar(), XmNrowColumnType), XmMENU_BAR);
    EXPECT_TRUE(XtIsManaged(menubar()));
    EXPECT_EQ(names(managed_children(menubar())), (std::vector<std::string>{"Game", "Help"}));
    EXPECT_EQ(get<Widget>(menubar(), XmNmenuHelpWidget), cascade("Help"));

    struct Entry {
        const char *name;
        XtCallbackProc callback;
        const char *label = nullptr;  // when it is not the name
    };
    struct Pane {
        const char *cascade, *submenu;
        unsigned char tear_off;
        std::vector<Entry> entries;
    };
    // The order of the entries is part of the check: they are compared with the menu by position.
    const Pane panes[] = {
        {"Game", "applicationSubmenu", XmTEAR_OFF_ENABLED,
         {{"New Game", New_GameCallback},
          {"Open", OpenCallback, "Open..."},
          {"Save", SaveCallback, "Save..."},
          {"Undo", UndoCallback},
          {"Redo", RedoCallback},
          {"Players", PlayersCallback, "Players..."},
          {"Hint", HintCallback},
          {"Connect", ConnectCallback, "Connect..."},
          {"Room Window", RoomWindowCallback},
          {"Exit", ExitCallback}}},
        {"Help", "helpSubmenu", XmTEAR_OFF_DISABLED,
         {{"How to Play", HelpCallback}, {"Keys", KeysCallback}, {"About", AboutCallback}}},
    };
    for (const Pane &pane : panes) {
        SCOPED_TRACE(pane.cascade);
        Widget button = cascade(pane.cascade);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(XtClass(button), xmCascadeButtonWidgetClass);
        EXPECT_EQ(label_of(button), pane.cascade);
        Widget menu = submenu(pane.cascade);
        ASSERT_NE(menu, nullptr);
        EXPECT_STREQ(XtName(menu), pane.submenu);
        EXPECT_EQ(XtParent(XtParent(menu)), menubar());  // pulldown inside its menu shell
        EXPECT_EQ(get<unsigned char>(menu, XmNrowColumnType), XmMENU_PULLDOWN);
        EXPECT_EQ(get<unsigned char>(menu, XmNtearOffModel), pane.tear_off);
        std::vector<Widget> items;
        // The class filter also drops toggle buttons, so the check boxes of the Game menu are not
        // in the table and are looked up by name further down.
        for (Widget w : managed_children(menu))
            if (XtClass(w) == xmPushButtonWidgetClass)  // the tear-off control is no entry
                items.push_back(w);
        // Fatal, because the loop below uses the same index for both lists and would otherwise run
        // past the shorter one.
        ASSERT_EQ(items.size(), pane.entries.size());
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_STREQ(XtName(items[i]), pane.entries[i].name);
            EXPECT_EQ(label_of(items[i]), pane.entries[i].label ? pane.entries[i].label
                                                                : pane.entries[i].name);
            EXPECT_TRUE(has_callback(items[i], XmNactivateCallback, pane.entries[i].callback))
                << pane.entries[i].name;
        }
    }

    // Hint has a key of its own, shown beside it.
    Widget hint = XtNameToWidget(submenu("Game"), "Hint");
    ASSERT_NE(hint, nullptr);
    // Motif keeps the key that triggers an entry and the text shown beside it in two separate
    // resources, so both are checked; changing one does not change the other.
    EXPECT_STREQ(get<String>(hint, XmNaccelerator), "Ctrl<Key>h");
    EXPECT_EQ(xm_text_of(hint, XmNacceleratorText), "Ctrl+H");
    // Holds only while no game has been started in this process.
    EXPECT_FALSE(XtIsSensitive(hint)) << "no game, no hint";
    // The marks of where a piece can go: a check box, off as the resource has it by default.
    Widget marks = XtNameToWidget(submenu("Game"), "Show Where Pieces Can Go");
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(XtClass(marks), xmToggleButtonWidgetClass);
    EXPECT_FALSE(XmToggleButtonGetState(marks));
    EXPECT_TRUE(has_callback(marks, XmNvalueChangedCallback, DestinationsCallback));
    // Before any game there is nothing to undo, redo or save.
    for (const char *name : {"Undo", "Redo", "Save"})
        EXPECT_FALSE(XtIsSensitive(XtNameToWidget(submenu("Game"), name))) << name;

    // The help widget sits at the right end of the bar, the Game menu at the left.
    Position game_x = get<Position>(cascade("Game"), XmNx);
    Position help_x = get<Position>(cascade("Help"), XmNx);
    int help_right = help_x + get<Dimension>(cascade("Help"), XmNwidth);
    EXPECT_LT(game_x, 20);
    EXPECT_GT(help_right, get<Dimension>(menubar(), XmNwidth) - 20);
}

TEST_F(Shell, NewGameDialogIsHiddenWithItsTextField)
{
    ASSERT_NE(new_game_dialog, nullptr);
    EXPECT_STREQ(XtName(new_game_dialog), "New Game");
    EXPECT_EQ(XtParent(XtParent(new_game_dialog)), menubar());  // inside its dialog shell
    EXPECT_EQ(get<unsigned char>(new_game_dialog, XmNdialogType), XmDIALOG_MESSAGE);
    EXPECT_FALSE(XtIsManaged(new_game_dialog));
    // The message box's own symbol and text are unmanaged so that they take no room beside the row
    // column that carries the prompt and the field.
    EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(new_game_dialog, XmDIALOG_SYMBOL_LABEL)));
    EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(new_game_dialog, XmDIALOG_MESSAGE_LABEL)));
    for (unsigned char child : {XmDIALOG_OK_BUTTON, XmDIALOG_CANCEL_BUTTON, XmDIALOG_HELP_BUTTON})
        EXPECT_TRUE(XtIsManaged(XmMessageBoxGetChild(new_game_dialog, child)));
    EXPECT_TRUE(has_callback(new_game_dialog, XmNokCallback, new_game_enter_callback));
    EXPECT_TRUE(has_callback(new_game_dialog, XmNcancelCallback, new_game_cancel_callback));

    Widget rc = XtNameToWidget(new_game_dialog, "rc");
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(XtClass(rc), xmRowColumnWidgetClass);
    // With vertical orientation and column packing the children are spread over the number of
    // columns: two children in two columns make one row, which the positions below confirm.
    EXPECT_EQ(get<short>(rc, XmNnumColumns), 2);
    EXPECT_EQ(get<unsigned char>(rc, XmNpacking), XmPACK_COLUMN);
    EXPECT_EQ(get<unsigned char>(rc, XmNorientation), XmVERTICAL);
    std::vector<Widget> children = managed_children(rc);
    // Fatal, since children[0] and children[1] are used right after it.
    ASSERT_EQ(names(children),
              (std::vector<std::string>{"Please input no of players:", "input"}));
    EXPECT_EQ(XtClass(children[0]), xmLabelWidgetClass);
    EXPECT_EQ(label_of(children[0]), "Please input no of players:");
    EXPECT_EQ(XtClass(children[1]), xmTextFieldWidgetClass);
    EXPECT_EQ(children[1], input_field);

    // Shown (as New Game shows it), the two columns put the label left of the field, in one row.
    XtManageChild(new_game_dialog);
    ASSERT_TRUE(pump_until([] { return shown(new_game_dialog); }));
    // The + 1 turns "less than" into "at most": a label that ends at 100 may touch a field that
    // starts at 100, but not overlap it.
    EXPECT_LT(get<Position>(children[0], XmNx) + get<Dimension>(children[0], XmNwidth),
              get<Position>(children[1], XmNx) + 1);
    EXPECT_EQ(get<Position>(children[0], XmNy), get<Position>(children[1], XmNy));
    save_screenshot(XtParent(new_game_dialog), "new-game-dialog");
    // Closed again because the dialog is shared, and later tests show it themselves.
    XtUnmanageChild(new_game_dialog);
    EXPECT_TRUE(pump_until([] { return !shown(new_game_dialog); }));
}

// The board fills what the window gives it at the largest scale that fits, centred, and comes
// back to the classic board at the classic size.
TEST_F(Shell, ResizingTheWindowScalesTheBoardCentred)
{
    Widget frame = XtNameToWidget(app().toplevel, "mainwindow.frame");
    auto resize = [](int width, int height) {
        Arg args[2];
        XtSetArg(args[0], XmNwidth, width);
        XtSetArg(args[1], XmNheight, height);
        XtSetValues(app().toplevel, args, 2);
        // Both conditions are needed. Just after the size request the drawing of new pictures may
        // not have begun, so "not drawing" alone could be true with the old pictures still in
        // place.
        EXPECT_TRUE(pump_until([] { return !drawing_pictures() && pictures_fit_window(); }, 20000));
    };
    resize(1000, 600);  // wide: the height decides
    const int area_width = get<Dimension>(frame, XmNwidth), area_height = get<Dimension>(frame, XmNheight);
    const art::Layout &layout = window_layout();
    EXPECT_LT(layout.scale(), 1.0);
    EXPECT_EQ(get<Dimension>(drawing_a, XmNwidth), layout.board_width());
    EXPECT_EQ(get<Dimension>(drawing_a, XmNheight), layout.board_height());
    // At most 8 pixels of height stay unused, which shows that the scale was not merely small
    // enough but about the largest the height allows.
    EXPECT_LE(area_height - layout.board_height(), 8);
    EXPECT_EQ(get<Position>(drawing_a, XmNx), (area_width - layout.board_width()) / 2);
    // One layout is what the window asks for, the other what the pictures were made at. They may
    // differ while new pictures are being drawn, and must agree once the wait above is over.
    EXPECT_EQ(picture_layout().scale(), layout.scale());
    EXPECT_EQ(static_cast<int>(whole_screen.attributes.width), layout.board_width());
    // Besides checking the way back, this restores the classic scale that later tests need: the
    // image records are compared with classic sizes, and the icon test asserts a scale of 1.0.
    resize(729, 781 + status_height());
    EXPECT_EQ(window_layout().scale(), 1.0);
    EXPECT_EQ(get<Dimension>(drawing_a, XmNwidth), kBoardWidth);
    EXPECT_EQ(get<Dimension>(drawing_a, XmNheight), kBoardHeight);
    EXPECT_EQ(get<Position>(drawing_a, XmNx), 2);
}

// ---- image records ----

TEST_F(Shell, ImageRecordsHaveTheirSizesAndMasks)
{
    struct Row {
        const ImageRecord *record;
        unsigned int width, height;
        bool masked;
    };
    std::vector<Row> rows;
    // Seats count from 1, so entry 0 of these arrays is left alone. The step numbers further down
    // do start at 0 and include kMaxStepNumber itself.
    for (int seat = 1; seat <= 6; ++seat) {
        rows.push_back({&ball_images[seat], 40, 40, true});
        rows.push_back({&turn_images[seat], 122, 93, false});
    }
    rows.push_back({&square_image, 34, 34, true});
    for (int n = 0; n <= kMaxStepNumber; ++n)
        rows.push_back({&number_images[n], 19, 19, true});
    unsigned int depth = static_cast<unsigned int>(DefaultDepth(display(), DefaultScreen(display())));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.record->name);
        EXPECT_EQ(row.record->attributes.width, row.width);
        EXPECT_EQ(row.record->attributes.height, row.height);
        // Fatal, because asking the server for the geometry of None raises an X error, and Xlib's
        // default handler ends the whole process on one.
        ASSERT_NE(row.record->pixmap, None);
        EXPECT_EQ(row.record->mask != None, row.masked);
        Window root;
        int x, y;
        unsigned int w, h, border, pixmap_depth;
        // The attributes are only the client's record of the picture; this asks the server what
        // the pixmap really is. A depth other than the screen's would make copying it to the
        // window fail.
        XGetGeometry(display(), row.record->pixmap, &root, &x, &y, &w, &h, &border, &pixmap_depth);
        EXPECT_EQ(w, row.width);
        EXPECT_EQ(h, row.height);
        EXPECT_EQ(pixmap_depth, depth);
    }
    for (const XpmAttributes *a : {&original_background.attributes, &whole_screen.attributes}) {
        EXPECT_EQ(a->width, static_cast<unsigned int>(kBoardWidth));
        EXPECT_EQ(a->height, static_cast<unsigned int>(kBoardHeight));
    }
    EXPECT_NE(original_background.pixmap, None);
    EXPECT_NE(whole_screen.pixmap, None);
    // Two separate pixmaps are required: if both records shared one, drawing in it would also
    // spoil the other.
    EXPECT_NE(original_background.pixmap, whole_screen.pixmap);
    EXPECT_EQ(original_background.mask, None);
    EXPECT_EQ(whole_screen.mask, None);
}

TEST_F(Shell, PictureThatCannotBeCreatedIsRecognised)
{
    // Colour trouble that still gives a pixmap counts as created; no pixmap never does.
    EXPECT_TRUE(picture_created(XpmSuccess, 1));
    EXPECT_TRUE(picture_created(XpmColorError, 1));
    EXPECT_FALSE(picture_created(XpmSuccess, None));
    // A pixmap alone is not enough either: a status that reports failure counts as not created
    // even with a pixmap at hand.
    EXPECT_FALSE(picture_created(XpmColorFailed, 1));
    EXPECT_FALSE(picture_created(XpmNoMemory, None));

    const char *const broken[] = {"4 2 1 1", "a c #ff0000", "aaaa"};  // one row short
    Pixmap pixmap = None, mask = None;
    XpmAttributes attributes = {};
    int status = create_picture(display(), broken, &pixmap, &mask, &attributes);
    EXPECT_FALSE(picture_created(status, pixmap)) << "status " << status;

    // Two pixels wide, one high, two colours, one character per pixel. The second pixel has the
    // colour None, which is what makes Xpm produce a mask.
    const char *const good[] = {"2 1 2 1", "a c #123456", "b s mask c None", "ab"};
    status = create_picture(display(), good, &pixmap, &mask, &attributes);
    EXPECT_TRUE(picture_created(status, pixmap)) << "status " << status;
    EXPECT_NE(mask, None);
    EXPECT_EQ(attributes.width, 2u);
    // The structure started out zeroed, so create_picture() itself set this flag. It lets Xpm
    // settle for a near colour when the exact one cannot be allocated.
    EXPECT_TRUE(attributes.valuemask & XpmCloseness);
}

// gtest runs suites whose name ends in DeathTest before the others, so the child process is split
// off before app() has started a server or opened a display. For that reason it does not use the
// Shell fixture.
TEST(ShellDeathTest, MissingPictureStopsStartUpNamingIt)
{
    // The statement runs in a child process. The anchors at both ends make the pattern cover all
    // that it writes to standard error, not just a part.
    EXPECT_EXIT(exit_for_missing_picture("sym4"), ::testing::ExitedWithCode(1),
                "^starhop: cannot create the picture sym4\n$");
}

// ---- menus and the quit question, driven by the pointer ----

TEST_F(Shell, ExitAsksOnceAndReusesTheQuestion)
{
    // Depends on the order of the tests: no earlier one may have chosen Exit, because the dialog
    // stays in existence once it has been made.
    EXPECT_TRUE(quit_dialogs().empty()) << "the question exists before Exit";
    choose_exit_from_menu_bar();
    // The size is tested first, so [0] is not evaluated on an empty vector while the dialog is
    // still to come.
    ASSERT_TRUE(pump_until([] { return quit_dialogs().size() == 1 && shown(quit_dialogs()[0]); }));
    Widget dialog = quit_dialogs()[0];
    EXPECT_EQ(get<unsigned char>(dialog, XmNdialogType), XmDIALOG_QUESTION);
    // Motif hands out a copy of a compound string resource, so the caller has to free it.
    XmString message = get<XmString>(dialog, XmNmessageString);
    EXPECT_EQ(xm_text(message), "Do you really want to quit?");
    XmStringFree(message);
    EXPECT_TRUE(has_callback(dialog, XmNokCallback, ReallyQuitCallback));
    EXPECT_EQ(label_of(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON)), "OK");

    // Help in the question shows the manual's words on leaving; the question stays up.
    click(XmMessageBoxGetChild(dialog, XmDIALOG_HELP_BUTTON));
    EXPECT_TRUE(pump_until([] { return help_shown(); }));
    EXPECT_EQ(help_window_text(), help_text(HelpTopic::kLeaving));
    EXPECT_NE(help_window_text().find("Do you really want to quit?"), std::string::npos);
    EXPECT_TRUE(shown(dialog));
    // Taken down before the next click, which goes to a place on the screen and would hit the help
    // window if that lay over the Cancel button.
    XtPopdown(help_shell());

    // Cancel hides it and leaves the board as it was.
    click(XmMessageBoxGetChild(dialog, XmDIALOG_CANCEL_BUTTON));
    EXPECT_TRUE(pump_until([&] { return !XtIsManaged(dialog); }));
    EXPECT_TRUE(shown(drawing_a));

    choose_exit_from_menu_bar();
    ASSERT_TRUE(pump_until([&] { return shown(dialog); }));
    EXPECT_EQ(quit_dialogs().size(), 1u) << "a second question was created";
    click(XmMessageBoxGetChild(dialog, XmDIALOG_CANCEL_BUTTON));
    EXPECT_TRUE(pump_until([&] { return !XtIsManaged(dialog); }));
}

// Help > How to Play, Keys and About show their words in the help window, one after the
// other in the same window, which blocks nothing.
TEST_F(Shell, HelpMenuShowsTheManualsParts)
{
    struct Row {
        const char *entry;
        HelpTopic topic;
        const char *words;  // something the part must say
    } rows[] = {
        {"How to Play", HelpTopic::kHowToPlay, "Steps and jumps"},
        {"Keys", HelpTopic::kKeys, "Tab"},
        {"About", HelpTopic::kAbout, "starhop " STARHOP_VERSION},
    };
    for (const Row &row : rows) {
        click(cascade("Help"));
        ASSERT_TRUE(pump_until([] { return shown(submenu("Help")); }));
        click(XtNameToWidget(submenu("Help"), row.entry));
        EXPECT_TRUE(pump_until([] { return !shown(submenu("Help")); })) << "menu stayed posted";
        // From the second row on the window is already up and this passes at once; the comparison
        // of the text is what proves that the new entry took effect.
        ASSERT_TRUE(pump_until([] { return help_shown(); })) << row.entry;
        // Equality alone would also hold if both sides were empty or gave the wrong part, so a
        // phrase that belongs to the topic is looked for as well.
        EXPECT_EQ(help_window_text(), help_text(row.topic)) << row.entry;
        EXPECT_NE(help_window_text().find(row.words), std::string::npos) << row.entry;
    }
    EXPECT_TRUE(shown(drawing_a));
    XtPopdown(help_shell());
}

// A choice in the Game menu is kept at once in the settings file (the test's own folder), for
// the next start; lines of the user's stay.
TEST_F(Shell, MenuChoicesAreKeptInTheSettingsFile)
{
    const std::string path = settings_file();
    // Position 0 means that the path begins with the test's folder. It is fatal so that the test
    // stops before writing anywhere else.
    ASSERT_EQ(path.find(std::getenv("XDG_CONFIG_HOME")), 0u) << path;
    std::string error, text;
    // Puts in a line that neither toggle below writes, to see that saving a menu choice keeps it.
    ASSERT_TRUE(play::save_settings(path, {{"*pathPause", "650"}}, error)) << error;
    Widget marks = XtNameToWidget(submenu("Game"), "Show Where Pieces Can Go");
    Widget travel = XtNameToWidget(submenu("Game"), "Moves Travel Hop by Hop");
    ASSERT_NE(marks, nullptr);
    ASSERT_NE(travel, nullptr);
    // The last argument makes Motif run the value-changed callbacks, as a click would. They run
    // within the call, so the file can be read right after it without pumping.
    XmToggleButtonSetState(marks, True, True);
    XmToggleButtonSetState(travel, True, True);
    ASSERT_TRUE(play::read_small_file(path, play::kMaxSettingsBytes, text, error)) << error;
    // The line breaks on both sides make this match a whole line, so 6500 would not pass for 650.
    EXPECT_NE(text.find("\n*pathPause: 650\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n*showDestinations: true\n"), std::string::npos) << text;
    // The menu offers only on and off, but the setting is a pause: on is stored as kTravelPause,
    // off as 0.
    EXPECT_NE(text.find("\n*legPause: " + std::to_string(kTravelPause) + "\n"), std::string::npos)
        << text;
    // Checks that switching off is written too, rather than the line being dropped, and gives the
    // other tests their toggles back as they were.
    XmToggleButtonSetState(marks, False, True);
    XmToggleButtonSetState(travel, False, True);
    ASSERT_TRUE(play::read_small_file(path, play::kMaxSettingsBytes, text, error)) << error;
    EXPECT_NE(text.find("\n*showDestinations: false\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n*legPause: 0\n"), std::string::npos) << text;
    // The running program must follow as well, not just the file for the next start.
    EXPECT_EQ(app_resources.leg_pause, 0);
}

// Each dialog's Help button shows the manual's part about that dialog.
TEST_F(Shell, EachDialogsHelpShowsItsPart)
{
    // Called directly instead of through the menu, because Save is greyed out while there is no
    // game. This has to come before the table, whose initializers look up the dialogs.
    PlayersCallback(nullptr, nullptr, nullptr);
    SaveCallback(nullptr, nullptr, nullptr);
    pump();
    struct Row {
        const char *dialog;
        Widget box;
        HelpTopic topic;
        const char *words;
    } rows[] = {
        {"New Game", new_game_dialog, HelpTopic::kNewGame, "Please input no of players:"},
        {"Players", players_dialog, HelpTopic::kPlayers, "Computer (hard)"},
        {"Save", XtNameToWidget(main_shell(), "save_game_popup.save_game"), HelpTopic::kSaving,
         ".starhop"},
    };
    for (const Row &row : rows) {
        ASSERT_NE(row.box, nullptr) << row.dialog;
        // Runs the help callbacks without a click, so the box need not be on the screen; the New
        // Game dialog is not shown in this test.
        XtCallCallbacks(row.box, XmNhelpCallback, nullptr);
        ASSERT_TRUE(pump_until([] { return help_shown(); })) << row.dialog;
        EXPECT_EQ(help_window_text(), help_text(row.topic)) << row.dialog;
        EXPECT_NE(help_window_text().find(row.words), std::string::npos) << row.dialog;
        XtPopdown(help_shell());
        // Does nothing for a box that is not managed, so one line serves all three rows.
        XtUnmanageChild(row.box);
    }
    pump();
}

// ---- window polish ----

TEST_F(Shell, EveryDialogHasARealTitle)
{
    struct Row {
        const char *title;
        std::function<Widget()> show;  // shows the dialog and gives its box
    };
    // The rows hold functions, not widgets, because some boxes can be found only after their
    // callback has run, and so that one dialog at a time is put up.
    const Row rows[] = {
        {"New Game", [] { XtManageChild(new_game_dialog); return new_game_dialog; }},
        {"Quit", [] { ExitCallback(exit_button(), nullptr, nullptr); return quit_dialogs()[0]; }},
        {"Open Game", [] {
             OpenCallback(nullptr, nullptr, nullptr);
             return XtNameToWidget(app().toplevel, "open_game_popup.open_game");
         }},
        {"Save Game", [] {
             SaveCallback(nullptr, nullptr, nullptr);
             return XtNameToWidget(app().toplevel, "save_game_popup.save_game");
         }},
        {"Starhop", [] {
             show_message("a message");
             return XtNameToWidget(app().toplevel, "message_popup.message");
         }},
    };
    for (const Row &row : rows) {
        Widget box = row.show();
        ASSERT_NE(box, nullptr) << row.title;
        ASSERT_TRUE(pump_until([&] { return shown(box); })) << row.title;
        // The title belongs to the dialog shell, the parent of the box, and is read back from the
        // server as a window manager would see it.
        EXPECT_EQ(testkit::window_name(display(), XtWindow(XtParent(box))), row.title);
        if (std::string(row.title) == "Open Game")
            save_screenshot(XtParent(box), "open-game-dialog");
        XtUnmanageChild(box);
        EXPECT_TRUE(pump_until([&] { return !shown(box); })) << row.title;
    }
}

// The window manager's icon is the red piece: as pixmap and mask, and as ARGB pixels that
// must be the piece's own, decoded here without the X library. The pixmaps are the icon's own,
// at the classic size: the board's pictures are made again at every scale, the icon stays.
TEST_F(Shell, TheWindowCarriesTheRedPieceAsItsIcon)
{
    Window window = XtWindow(app().toplevel);
    XWMHints *hints = XGetWMHints(display(), window);
    ASSERT_NE(hints, nullptr);
    EXPECT_TRUE(hints->flags & IconPixmapHint);
    EXPECT_TRUE(hints->flags & IconMaskHint);
    // The ids are copied out because the hints are a block allocated by Xlib, freed on the next
    // line.
    const Pixmap icon_pixmap = hints->icon_pixmap, icon_mask = hints->icon_mask;
    XFree(hints);
    EXPECT_NE(icon_pixmap, ball_images[1].pixmap);
    for (const Pixmap p : {icon_pixmap, icon_mask}) {
        Window root;
        int x, y;
        unsigned int w = 0, h = 0, border, depth;
        ASSERT_TRUE(XGetGeometry(display(), p, &root, &x, &y, &w, &h, &border, &depth));
        EXPECT_EQ(w, 40u);
        EXPECT_EQ(h, 40u);
    }
    // The comparison below needs the board's piece at 40 x 40 too; at another scale it would fail
    // although the icon was right.
    ASSERT_EQ(picture_layout().scale(), 1.0);
    const testkit::Rect square{0, 0, 40, 40};
    EXPECT_EQ(testkit::first_difference(testkit::grab(display(), icon_pixmap, square), 0, 0,
                                        testkit::grab(display(), ball_images[1].pixmap, square), 0, 0,
                                        square),
              "");

    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char *data = nullptr;
    // The length is counted in 32-bit units: 100000 is ample for the 1602 expected here, two for
    // the size and 1600 pixels.
    ASSERT_EQ(XGetWindowProperty(display(), window, XInternAtom(display(), "_NET_WM_ICON", False),
                                 0, 100000, False, XA_CARDINAL, &type, &format, &count, &left,
                                 &data),
              Success);
    ASSERT_NE(data, nullptr);
    // For format 32 Xlib returns an array of longs, even where a long has 64 bits, so it must not
    // be read as 32-bit integers.
    const auto *icon = reinterpret_cast<const unsigned long *>(data);
    EXPECT_EQ(format, 32);
    // Width and height come first, then the pixels row by row. Fatal, because the loop below reads
    // that many values.
    ASSERT_EQ(count, 2u + 40u * 40u);
    EXPECT_EQ(icon[0], 40u);
    EXPECT_EQ(icon[1], 40u);
    imaging::Xpm xpm;
    std::string error;
    ASSERT_TRUE(imaging::decode_xpm(ball1, xpm, error)) << error;
    const imaging::Image piece = imaging::to_image(xpm);
    long opaque = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // An opaque pixel gets full alpha in the top byte, so the colour 0x123456 becomes
            // 0xff123456; a transparent one must be 0 throughout, with no colour left in it.
            const unsigned long want = piece.opaque[piece.index(x, y)]
                                           ? 0xff000000ul | piece.at(x, y)
                                           : 0ul;
            // Xlib hands the 32-bit values back in longs, sign extended.
            ASSERT_EQ(icon[2 + y * 40 + x] & 0xfffffffful, want) << "pixel (" << x << ", " << y << ")";
            opaque += want != 0;
        }
    // Of the 1600 pixels more than 900 must be opaque, so an icon and a decoded piece that were
    // both blank could not pass as equal.
    EXPECT_GT(opaque, 900);
    XFree(data);
}

// Runs last: the torn-off menu stays on the screen.
TEST_F(Shell, TornOffGameMenuWorksLikeTheMenuBar)
{
    // Tearing off moves this same row column into another shell, as the check on its parent shows,
    // so the pointer and the lookups through submenu() stay good afterwards.
    Widget menu = submenu("Game");
    click(cascade("Game"));
    ASSERT_TRUE(pump_until([&] { return shown(menu); }));
    Widget control = XmGetTearOffControl(menu);
    ASSERT_NE(control, nullptr);
    click(control);
    // Torn off, the menu lives in a shell of its own and stays up once the pointer moves on.
    ASSERT_TRUE(pump_until([&] { return shown(menu) && !XmIsMenuShell(XtParent(menu)); }));
    // A click elsewhere would take down a menu posted from the bar; a torn-off one has to survive
    // it.
    click_at(display(), 1000, 790);
    pump();
    ASSERT_TRUE(shown(menu));

    click(exit_button());
    // The count is still 1: the torn-off entry brings up the question that earlier tests already
    // created.
    ASSERT_TRUE(pump_until([] { return quit_dialogs().size() == 1 && shown(quit_dialogs()[0]); }));
    Widget dialog = quit_dialogs()[0];
    click(XmMessageBoxGetChild(dialog, XmDIALOG_CANCEL_BUTTON));
    EXPECT_TRUE(pump_until([&] { return !XtIsManaged(dialog); }));

    click(XtNameToWidget(menu, "New Game"));
    // Choosing an entry closes an ordinary pulldown, but must leave the torn-off menu up.
    EXPECT_TRUE(shown(menu));
}

}  // namespace
}  // namespace client
