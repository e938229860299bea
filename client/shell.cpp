// The application shell: start-up, the application's resources and options, the widget tree,
// the menus and the quit question.
//
// build_main_window() creates everything once, in a fixed order (the resources, the scale the
// window starts at and its fonts, the widgets, the board's pictures at that scale, realise,
// the board graphics context); afterwards only toolkit callbacks run. The board's own callbacks
// and the New Game dialog's buttons belong to the view of the table (view.h), the board's
// scale to board_scale.h, the network entries of the Game menu to network play; this file only
// registers them. Start reading at build_main_window().
#include "client/shell.h"

#include "client/abandon_question.h"
#include "client/board_scale.h"
#include "client/help_window.h"
#include "client/images.h"
#include "client/keys.h"
#include "client/network_view.h"
#include "client/new_game_dialog.h"
#include "client/board_overlay.h"
#include "client/players_dialog.h"
#include "client/settings_store.h"
#include "client/status_line.h"
#include "client/view.h"
#include "client/window_icon.h"
#include "client/window_scale.h"

#include <Xm/CascadeB.h>
#include <Xm/DrawingA.h>
#include <Xm/Label.h>
#include <Xm/MainW.h>
#include <Xm/Protocols.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/SeparatoG.h>
#include <Xm/Separator.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace client {

Widget drawing_a;
Widget new_game_dialog;
Widget input_field;
GC board_gc;

AppResources app_resources;

namespace {

XtResource resources[] = {
    {const_cast<char *>("legPause"), const_cast<char *>("LegPause"), XtRInt, sizeof(int),
     XtOffsetOf(AppResources, leg_pause), XtRImmediate, reinterpret_cast<XtPointer>(0)},
    {const_cast<char *>("showDestinations"), const_cast<char *>("ShowDestinations"), XtRBoolean,
     sizeof(Boolean), XtOffsetOf(AppResources, show_destinations), XtRImmediate,
     reinterpret_cast<XtPointer>(False)},
    {const_cast<char *>("playerCount"), const_cast<char *>("PlayerCount"), XtRInt, sizeof(int),
     XtOffsetOf(AppResources, player_count), XtRImmediate, reinterpret_cast<XtPointer>(2)},
    {const_cast<char *>("lastMoveMark"), const_cast<char *>("LastMoveMark"), XtRBoolean,
     sizeof(Boolean), XtOffsetOf(AppResources, last_move_mark), XtRImmediate,
     reinterpret_cast<XtPointer>(True)},
    {const_cast<char *>("pathPause"), const_cast<char *>("PathPause"), XtRInt, sizeof(int),
     XtOffsetOf(AppResources, path_pause), XtRImmediate, reinterpret_cast<XtPointer>(700)},
    {const_cast<char *>("server"), const_cast<char *>("Server"), XtRString, sizeof(String),
     XtOffsetOf(AppResources, server), XtRString, nullptr},
    {const_cast<char *>("userName"), const_cast<char *>("UserName"), XtRString, sizeof(String),
     XtOffsetOf(AppResources, user_name), XtRString, nullptr},
    {const_cast<char *>("connectTimeout"), const_cast<char *>("ConnectTimeout"), XtRInt,
     sizeof(int), XtOffsetOf(AppResources, connect_timeout), XtRImmediate,
     reinterpret_cast<XtPointer>(10000)},
    {const_cast<char *>("loginTimeout"), const_cast<char *>("LoginTimeout"), XtRInt,
     sizeof(int), XtOffsetOf(AppResources, login_timeout), XtRImmediate,
     reinterpret_cast<XtPointer>(5000)},
    {const_cast<char *>("listRefresh"), const_cast<char *>("ListRefresh"), XtRInt, sizeof(int),
     XtOffsetOf(AppResources, list_refresh), XtRImmediate, reinterpret_cast<XtPointer>(5000)},
    {const_cast<char *>("computerSeats"), const_cast<char *>("ComputerSeats"), XtRString,
     sizeof(char *), XtOffsetOf(AppResources, computer_seats), XtRString, const_cast<char *>("")},
    {const_cast<char *>("computerLevel"), const_cast<char *>("ComputerLevel"), XtRString,
     sizeof(char *), XtOffsetOf(AppResources, computer_level), XtRString,
     const_cast<char *>("medium")},
    {const_cast<char *>("hintLevel"), const_cast<char *>("HintLevel"), XtRString,
     sizeof(char *), XtOffsetOf(AppResources, hint_level), XtRString, const_cast<char *>("hard")},
    {const_cast<char *>("computerNodes"), const_cast<char *>("ComputerNodes"), XtRInt,
     sizeof(int), XtOffsetOf(AppResources, computer_nodes), XtRImmediate,
     reinterpret_cast<XtPointer>(0)},
    {const_cast<char *>("computerSeed"), const_cast<char *>("ComputerSeed"), XtRInt,
     sizeof(int), XtOffsetOf(AppResources, computer_seed), XtRImmediate,
     reinterpret_cast<XtPointer>(0)},
    {const_cast<char *>("scale"), const_cast<char *>("Scale"), XtRString, sizeof(String),
     XtOffsetOf(AppResources, scale), XtRString, const_cast<char *>("")},
};

const char kQuitQuestion[] = "Do you really want to quit?";

// The classic window round the board (menu bar and margins), before it is measured.
constexpr int kClassicChromeWidth = 5, kClassicChromeHeight = 35;

// -name gives the user name here, not the toolkit's instance name: the application's table
// wins over the toolkit's own.
XrmOptionDescRec app_options[] = {
    {const_cast<char *>("-server"), const_cast<char *>("*server"), XrmoptionSepArg, nullptr},
    {const_cast<char *>("-name"), const_cast<char *>("*userName"), XrmoptionSepArg, nullptr},
    {const_cast<char *>("-computer"), const_cast<char *>("*computerSeats"), XrmoptionSepArg,
     nullptr},
    {const_cast<char *>("-level"), const_cast<char *>("*computerLevel"), XrmoptionSepArg,
     nullptr},
    {const_cast<char *>("-scale"), const_cast<char *>("*scale"), XrmoptionSepArg, nullptr},
};

NetworkSettings network_settings()
{
    NetworkSettings settings;
    settings.server = app_resources.server;
    settings.user_name = app_resources.user_name;
    settings.timeouts.connect_ms = app_resources.connect_timeout;
    settings.timeouts.login_ms = app_resources.login_timeout;
    settings.list_refresh_ms = app_resources.list_refresh;
    return settings;
}

// The table's settings from the resources; warnings for values it cannot use on stderr.
play::TableSettings table_settings()
{
    play::TableSettings settings;
    settings.show_destinations = app_resources.show_destinations;
    settings.path_pause_ms = app_resources.path_pause;
    play::ComputerResources given;
    given.seats = app_resources.computer_seats;
    given.level = app_resources.computer_level;
    given.hint = app_resources.hint_level;
    given.nodes = app_resources.computer_nodes;
    given.seed = app_resources.computer_seed;
    std::fputs(play::read_computer_resources(given, settings).c_str(), stderr);
    return settings;
}

Widget toplevel;
Widget new_game_item, undo_item, redo_item, save_item, open_item, hint_item;


Widget add_push_button(Widget parent, const char *name, XtCallbackProc callback)
{
    Widget button = XtCreateManagedWidget(name, xmPushButtonWidgetClass, parent, nullptr, 0);
    XtAddCallback(button, XmNactivateCallback, callback, nullptr);
    return button;
}

// An entry whose label is not its name: a name may not hold the dots of "Open...".
Widget add_entry(Widget pane, const char *name, const char *label, XtCallbackProc callback,
                 const char *accelerator = nullptr, const char *shown = nullptr)
{
    Widget button = add_push_button(pane, name, callback);
    XmString text = XmStringCreateLocalized(const_cast<char *>(label));
    XmString keys = XmStringCreateLocalized(const_cast<char *>(shown ? shown : ""));
    Arg args[3];
    Cardinal n = 0;
    XtSetArg(args[n], XmNlabelString, text), ++n;
    if (accelerator) {
        XtSetArg(args[n], XmNaccelerator, accelerator), ++n;
        XtSetArg(args[n], XmNacceleratorText, keys), ++n;
    }
    XtSetValues(button, args, n);
    XmStringFree(text);
    XmStringFree(keys);
    return button;
}

void add_separator(Widget pane)
{
    XtCreateManagedWidget("separator", xmSeparatorWidgetClass, pane, nullptr, 0);
}

Widget add_cascade(Widget menubar, const char *name, Widget submenu)
{
    Arg args[1];
    XtSetArg(args[0], XmNsubMenuId, submenu);
    return XtCreateManagedWidget(name, xmCascadeButtonWidgetClass, menubar, args, 1);
}

// The window round the board: the margins of the board area and every other part of the main
// window (the menu bar, and whatever else it holds), one above the other.
void measure_chrome(Widget mainwindow, Widget frame, int &width, int &height)
{
    width = frame_width(1.0) - kBoardWidth;
    height = frame_height(1.0) - kBoardHeight;
    Dimension margin_width = 0, margin_height = 0;
    Boolean separators = False;
    XtVaGetValues(mainwindow, XmNmainWindowMarginWidth, &margin_width,
                  XmNmainWindowMarginHeight, &margin_height, XmNshowSeparator, &separators,
                  nullptr);
    width += 2 * margin_width;
    height += 2 * margin_height;
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(mainwindow, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    for (Cardinal i = 0; i < count; ++i) {
        if (children[i] == frame || !XtIsManaged(children[i]) ||
            (!separators && (XmIsSeparator(children[i]) || XmIsSeparatorGadget(children[i]))))
            continue;
        XtWidgetGeometry preferred = {};
        XtQueryGeometry(children[i], nullptr, &preferred);
        height += preferred.height + 2 * preferred.border_width;
        width = std::max(width, static_cast<int>(preferred.width) - kBoardWidth);
    }
}

// The display XtOpenDisplay was asked for: -display's (or an abbreviation's) value among the
// arguments as given, else $DISPLAY's.
std::string display_asked(const std::vector<std::string> &arguments)
{
    const std::string option = "-display";
    for (size_t i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i].size() >= 2 && option.compare(0, arguments[i].size(), arguments[i]) == 0)
            return arguments[i + 1];
    return XDisplayName(nullptr);
}

// The scale the board starts at: the one that fits a window size given with -geometry (or the
// geometry resource), so that the board is not drawn at another first; else the one asked for;
// else the one the screen asks for.
double start_scale(Display *display, std::optional<double> asked, int chrome_width,
                   int chrome_height)
{
    String geometry = nullptr;
    XtVaGetValues(toplevel, XtNgeometry, &geometry, nullptr);
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
    const int given = geometry ? XParseGeometry(geometry, &x, &y, &width, &height) : 0;
    if ((given & WidthValue) && (given & HeightValue)) {
        // What the board area gets of the window: the chrome but the area's own margins.
        return art::fitting_scale(
            static_cast<int>(width) - chrome_width + frame_width(1.0) - kBoardWidth,
            static_cast<int>(height) - chrome_height + frame_height(1.0) - kBoardHeight);
    }
    if (asked)
        return *asked;
    return art::start_scale(screen_facts(display, chrome_width, chrome_height));
}

// The window manager's close button ends the program, after the question when moves would be
// lost: left to the toolkit it would destroy the window and leave the process running.
void close_like_exit(Widget shell)
{
    XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
    const Atom close = XmInternAtom(XtDisplay(shell), const_cast<char *>("WM_DELETE_WINDOW"),
                                    False);
    XmAddWMProtocolCallback(shell, close, [](Widget, XtPointer, XtPointer) {
        before_abandoning("Quitting", [] { ReallyQuitCallback(nullptr, nullptr, nullptr); });
    }, nullptr);
}

}  // namespace

// Drawing with a pixmap that was never created would fail much later and far from the cause.
void exit_for_missing_picture(const char *name)
{
    std::fprintf(stderr, "starhop: cannot create the picture %s\n", name);
    std::exit(1);
}

// ---- menus and dialogs ----

Widget CreateMenuBar(Widget parent)
{
    Widget menubar = XmCreateMenuBar(parent, const_cast<char *>("menu"), nullptr, 0);
    CreateGamePane(menubar);
    CreateHelpPane(menubar);
    XtManageChild(menubar);
    return menubar;
}

void CreateGamePane(Widget menubar)
{
    Arg args[2];
    XtSetArg(args[0], XmNtearOffModel, XmTEAR_OFF_ENABLED);
    Widget pane = XmCreatePulldownMenu(menubar, const_cast<char *>("applicationSubmenu"), args, 1);
    add_cascade(menubar, "Game", pane);
    new_game_item = add_push_button(pane, "New Game", New_GameCallback);
    open_item = add_entry(pane, "Open", "Open...", OpenCallback);
    save_item = add_entry(pane, "Save", "Save...", SaveCallback);
    add_separator(pane);
    undo_item = add_entry(pane, "Undo", "Undo", UndoCallback, "Ctrl ~Shift<Key>z", "Ctrl+Z");
    redo_item = add_entry(pane, "Redo", "Redo", RedoCallback, "Ctrl Shift<Key>z", "Ctrl+Shift+Z");
    hint_item = add_computer_entries(pane);
    add_separator(pane);
    XtSetArg(args[0], XmNset, app_resources.show_destinations ? XmSET : XmUNSET);
    XtSetArg(args[1], XmNvisibleWhenOff, True);
    Widget marks = XtCreateManagedWidget("Show Where Pieces Can Go", xmToggleButtonWidgetClass,
                                         pane, args, 2);
    XtAddCallback(marks, XmNvalueChangedCallback, DestinationsCallback, nullptr);
    XtSetArg(args[0], XmNset, app_resources.leg_pause > 0 ? XmSET : XmUNSET);
    Widget travel = XtCreateManagedWidget("Moves Travel Hop by Hop", xmToggleButtonWidgetClass,
                                          pane, args, 2);
    XtAddCallback(travel, XmNvalueChangedCallback, TravelCallback, nullptr);
    add_separator(pane);
    add_network_entries(pane);
    add_push_button(pane, "Exit", ExitCallback);
    // Up to date whenever the menu shows, whatever changed the game meanwhile.
    XtAddCallback(pane, XmNmapCallback, [](Widget, XtPointer, XtPointer) { update_game_menu(); },
                  nullptr);
    update_game_menu();
}

void update_game_menu()
{
    if (!undo_item)
        return;  /* no menu yet */
    const play::MenuState offered = table().menu();
    XtSetSensitive(new_game_item, offered.new_game);
    XtSetSensitive(open_item, offered.open);
    XtSetSensitive(save_item, offered.save);
    XtSetSensitive(undo_item, offered.undo);
    XtSetSensitive(redo_item, offered.redo);
    XtSetSensitive(hint_item, offered.hint);
}

Widget main_shell() { return toplevel; }

// A dialog's title, as the window manager shows it (without it, the shell's widget name).
void set_title(Widget dialog, const char *title)
{
    XmString text = XmStringCreateLocalized(const_cast<char *>(title));
    Arg arg;
    XtSetArg(arg, XmNdialogTitle, text);
    XtSetValues(dialog, &arg, 1);
    XmStringFree(text);
}

void CreateHelpPane(Widget menubar)
{
    Widget pane = XmCreatePulldownMenu(menubar, const_cast<char *>("helpSubmenu"), nullptr, 0);
    Widget cascade = add_cascade(menubar, "Help", pane);
    Arg args[1];
    XtSetArg(args[0], XmNmenuHelpWidget, cascade);
    XtSetValues(menubar, args, 1);
    add_push_button(pane, "How to Play", HelpCallback);
    add_push_button(pane, "Keys", KeysCallback);
    add_push_button(pane, "About", AboutCallback);
}

// A game with moves not saved is asked about first (Save, Discard, Cancel); otherwise the
// classic question.
void ExitCallback(Widget w, XtPointer, XtPointer)
{
    if (game_unsaved()) {
        before_abandoning("Quitting", [] { ReallyQuitCallback(nullptr, nullptr, nullptr); });
        return;
    }
    static Widget dialog;  // created on the first Exit, then shown again each time
    if (!dialog) {
        XmString question = XmStringCreateLocalized(const_cast<char *>(kQuitQuestion));
        Arg args[1];
        XtSetArg(args[0], XmNmessageString, question);
        dialog = XmCreateQuestionDialog(w, const_cast<char *>("dialog"), args, 1);
        XmStringFree(question);
        set_title(dialog, "Quit");
        XtAddCallback(dialog, XmNokCallback, ReallyQuitCallback, nullptr);
        XtAddCallback(dialog, XmNhelpCallback,
                      [](Widget, XtPointer, XtPointer) { show_help(HelpTopic::kLeaving); },
                      nullptr);
    }
    XtManageChild(dialog);
}

void ReallyQuitCallback(Widget, XtPointer, XtPointer)
{
    stop_searches();  // no search may run on while the process takes itself down
    close_network();  // a seat the server would keep for us is left: nobody waits for it
    remember_window_size(toplevel);
    std::exit(0);
}

// ---- start-up ----

XtAppContext build_main_window(int &argc, char **argv)
{
    // The toolkit's start-up in its steps, so that the settings file can go beneath the
    // database of the command line and the user's resources before the shell is made.
    XtToolkitInitialize();
    XtAppContext app = XtCreateApplicationContext();
    const std::vector<std::string> arguments(argv, argv + argc);  // before the toolkit takes its
    Display *display = XtOpenDisplay(app, nullptr, nullptr, "Mainwindow", app_options,
                                     XtNumber(app_options), &argc, argv);
    if (!display) {
        const std::string name = display_asked(arguments);
        if (name.empty())
            std::fprintf(stderr, "starhop: no display to open: give -display or set DISPLAY\n");
        else
            std::fprintf(stderr, "starhop: cannot open the display %s\n", name.c_str());
        std::exit(1);
    }
    read_settings_file(display);
    Arg args[4];
    toplevel = XtAppCreateShell(nullptr, "Mainwindow", applicationShellWidgetClass, display,
                                nullptr, 0);
    XtGetApplicationResources(toplevel, &app_resources, resources, XtNumber(resources), nullptr, 0);
    set_last_move_mark(app_resources.last_move_mark);
    set_default_player_count(app_resources.player_count);
    // The fonts are chosen before the widgets that use them, from the scale the window will
    // have with the classic window round the board; the scale itself once the widgets are made.
    const std::optional<double> asked = asked_scale(app_resources.scale);
    use_fonts_for_scale(display,
                        start_scale(display, asked, kClassicChromeWidth, kClassicChromeHeight),
                        app_resources.scale);
    start_table(table_settings());
    init_network_view(toplevel, network_settings());

    Widget mainwindow =
        XtCreateManagedWidget("mainwindow", xmMainWindowWidgetClass, toplevel, nullptr, 0);
    Widget frame = XtCreateManagedWidget("frame", xmDrawingAreaWidgetClass, mainwindow, nullptr, 0);

    Widget menubar = CreateMenuBar(mainwindow);
    create_status_line(mainwindow);  // under the board; measured with the rest round it
    XtSetArg(args[0], XmNmenuBar, menubar);
    XtSetArg(args[1], XmNworkWindow, frame);
    XtSetValues(mainwindow, args, 2);

    XtSetArg(args[0], XmNresizePolicy, XmRESIZE_NONE);
    drawing_a = XtCreateWidget("drawing_a", xmDrawingAreaWidgetClass, frame, args, 1);
    XtAddCallback(drawing_a, XmNinputCallback, drawing_area_callback, nullptr);
    XtAddCallback(drawing_a, XmNexposeCallback, drawing_area_expose_redraw, nullptr);
    take_board_keys(drawing_a);
    XtManageChild(drawing_a);

    new_game_dialog = CreateNewGameDialog(menubar, "New Game");
    XtAddCallback(new_game_dialog, XmNokCallback, new_game_enter_callback, nullptr);
    XtAddCallback(new_game_dialog, XmNcancelCallback, new_game_cancel_callback, nullptr);

    // Every widget of the main window is made: what is round the board is known now.
    int chrome_width = 0, chrome_height = 0;
    measure_chrome(mainwindow, frame, chrome_width, chrome_height);
    const double scale = start_scale(display, asked, chrome_width, chrome_height);
    start_board_scale(frame, drawing_a, scale);
    const art::Layout smallest(art::kMinScale);
    XtSetArg(args[0], XmNminWidth, smallest.board_width() + chrome_width);
    XtSetArg(args[1], XmNminHeight, smallest.board_height() + chrome_height);
    // Without a base size of its own a size given with -geometry counts from the minimum one.
    XtSetArg(args[2], XmNbaseWidth, 0);
    XtSetArg(args[3], XmNbaseHeight, 0);
    XtSetValues(toplevel, args, 4);

    XtRealizeWidget(toplevel);
    board_gc = XCreateGC(XtDisplay(drawing_a), XtWindow(drawing_a), 0, nullptr);
    if (!finish_board_start())
        exit_for_missing_picture("of the board");
    note_window_size(toplevel);
    watch_searches(toplevel);
    close_like_exit(toplevel);
    set_window_icon(toplevel, drawing_a);
    add_redo_key(toplevel);
    return app;
}

}  // namespace client
