// The Players dialog and the Game menu's entries of computer play (see players_dialog.h).
#include "client/players_dialog.h"

#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <string>

#include "client/images.h"
#include "client/help_window.h"
#include "client/settings_store.h"
#include "client/shell.h"
#include "client/view.h"
#include "engine/level_names.h"

namespace client {

// Lets the user give each seat to a person or to the computer, and puts that choice and the hint
// command on the Game menu. The dialog is built once, on first use; PlayersCallback then sets
// every row from the table's players before showing it, and players_ok_callback reads the rows
// back and hands them to the table. The rows live in two arrays filled while the dialog is built,
// one by seat and one by seat and choice number, so they hold nothing useful until players_dialog
// is set.
Widget players_dialog;

namespace {

// A person, then the computer at each of the engine's levels, easiest first.
constexpr int kMaxChoices = 1 + 8;
// Capped at kMaxChoices because choice_entries has only that many columns: an engine with more
// than 8 levels would show its first 8.
int choice_count() { return std::min(1 + engine::level_count(), kMaxChoices); }

// Choice c stands for level c - 1, so choice 1 carries the name of level 0. The result names the
// entry's widget and is also the word inside its label.
std::string choice_name(int c)
{
    return c == 0 ? "human" : engine::level_name(static_cast<engine::Level>(c - 1));
}

std::string choice_label(int c)
{
    return c == 0 ? "Human" : "Computer (" + choice_name(c) + ")";
}
const char kExplanation[] =
    "Who plays each seat, in this game and the next ones.\n"
    "With 2 players seats 1 and 4 play, with 3 seats 1, 3 and 5,\n"
    "with 4 seats 1, 2, 4 and 5, and with 6 every seat.";

// Both arrays are indexed by the seat number itself, 1 to rules::kSeats; index 0 stays unused.
Widget choice_menus[rules::kSeats + 1];
Widget choice_entries[rules::kSeats + 1][kMaxChoices];

// The inverse of the mapping in players_ok_callback: a person is 0, the computer at level 2 is 3.
// The stored level counts only while the computer flag is set.
int choice_of(const play::SeatPlayers &players, int seat)
{
    return players.computer[seat] ? 1 + static_cast<int>(players.level[seat]) : 0;
}

// The seat's piece on the dialog's own background: a label shows a pixmap without its mask.
Pixmap piece_picture(Widget label, int seat)
{
    Display *display = XtDisplay(label);
    // XtGetValues writes through these pointers with the resource's own size, so the variables
    // must keep the types Pixel and int.
    Pixel background = 0;
    int depth = 0;
    Arg args[2];
    XtSetArg(args[0], XmNbackground, &background);
    XtSetArg(args[1], XmNdepth, &depth);
    XtGetValues(label, args, 2);
    const ImageRecord &ball = ball_images[seat];
    const unsigned width = ball.attributes.width, height = ball.attributes.height;
    // Made with the label's depth; the root window only tells the server which screen. XCopyArea
    // below needs the ball's pixmap to have this same depth.
    Pixmap picture = XCreatePixmap(display, DefaultRootWindow(display), width, height,
                                   static_cast<unsigned>(depth));
    GC gc = XCreateGC(display, picture, 0, nullptr);
    // The whole rectangle is filled before the clip mask is set; with the mask in place first, the
    // pixels around the ball would stay undefined.
    XSetForeground(display, gc, background);
    XFillRectangle(display, picture, gc, 0, 0, width, height);
    XSetClipMask(display, gc, ball.mask);
    XCopyArea(display, ball.pixmap, picture, gc, 0, 0, width, height, 0, 0);
    XFreeGC(display, gc);
    return picture;
}

void add_seat_row(Widget parent, int seat)
{
    const std::string n = std::to_string(seat);
    Arg args[3];
    XtSetArg(args[0], XmNorientation, XmHORIZONTAL);
    Widget row = XtCreateManagedWidget(("seat" + n).c_str(), xmRowColumnWidgetClass, parent,
                                       args, 1);
    Widget piece = XtCreateManagedWidget(("piece" + n).c_str(), xmLabelWidgetClass, row,
                                         nullptr, 0);
    XtSetArg(args[0], XmNlabelType, XmPIXMAP);
    XtSetArg(args[1], XmNlabelPixmap, piece_picture(piece, seat));
    XtSetValues(piece, args, 2);

    // The pulldown has to exist before the option menu, which takes it as XmNsubMenuId at
    // creation.
    Widget pulldown = XmCreatePulldownMenu(row, const_cast<char *>(("choices" + n).c_str()),
                                           nullptr, 0);
    for (int c = 0; c < choice_count(); ++c) {
        XmString text = XmStringCreateLocalized(const_cast<char *>(choice_label(c).c_str()));
        XtSetArg(args[0], XmNlabelString, text);
        // Kept by seat and choice, because the widget itself is later the value of XmNmenuHistory,
        // both when a row is set and when it is read.
        choice_entries[seat][c] = XtCreateManagedWidget(choice_name(c).c_str(),
                                                        xmPushButtonWidgetClass, pulldown, args, 1);
        XmStringFree(text);
    }
    XmString label = XmStringCreateLocalized(const_cast<char *>(("Seat " + n).c_str()));
    XtSetArg(args[0], XmNsubMenuId, pulldown);
    XtSetArg(args[1], XmNlabelString, label);
    choice_menus[seat] = XmCreateOptionMenu(row, const_cast<char *>(("player" + n).c_str()),
                                            args, 2);
    XmStringFree(label);
    XtManageChild(choice_menus[seat]);
}

Widget create_players_dialog(Widget parent)
{
    XmString title = XmStringCreateLocalized(const_cast<char *>("Players"));
    XmString message = XmStringCreateLocalized(const_cast<char *>(kExplanation));
    Arg args[2];
    XtSetArg(args[0], XmNdialogTitle, title);
    XtSetArg(args[1], XmNmessageString, message);
    Widget dialog = XmCreateMessageDialog(parent, const_cast<char *>("Players"), args, 2);
    XmStringFree(title);
    XmStringFree(message);
    // The message box would otherwise keep room for a symbol beside the text.
    XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_SYMBOL_LABEL));
    XtAddCallback(dialog, XmNhelpCallback,
                  [](Widget, XtPointer, XtPointer) { show_help(HelpTopic::kPlayers); }, nullptr);

    XtSetArg(args[0], XmNorientation, XmVERTICAL);
    // A further child of a message box becomes its work area, shown between the message and the
    // buttons.
    Widget seats = XtCreateManagedWidget("seats", xmRowColumnWidgetClass, dialog, args, 1);
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        add_seat_row(seats, seat);
    // Cancel needs no callback: the message box closes itself on either button, and the table's
    // players change only through this one.
    XtAddCallback(dialog, XmNokCallback, players_ok_callback, nullptr);
    return dialog;
}

}  // namespace

Widget player_choice_menu(int seat)
{
    return players_dialog && seat >= 1 && seat <= rules::kSeats ? choice_menus[seat] : nullptr;
}

Widget player_choice_entry(int seat, int choice)
{
    // The menu check covers both the missing dialog and a seat out of range, so only the choice is
    // left to test here.
    if (!player_choice_menu(seat) || choice < 0 || choice >= choice_count())
        return nullptr;
    return choice_entries[seat][choice];
}

void PlayersCallback(Widget, XtPointer, XtPointer)
{
    if (!players_dialog) {
        // Climbs from the board to the topmost shell, so that the dialog belongs to the main
        // window.
        Widget top = drawing_a;
        while (XtParent(top))
            top = XtParent(top);
        players_dialog = create_players_dialog(top);
    }
    // Done at each opening, not just the first: rows changed and then cancelled are still in the
    // widgets and would show again.
    for (int seat = 1; seat <= rules::kSeats; ++seat) {
        Arg arg;
        XtSetArg(arg, XmNmenuHistory, choice_entries[seat][choice_of(table().players(), seat)]);
        XtSetValues(choice_menus[seat], &arg, 1);
    }
    XtManageChild(players_dialog);
}

void players_ok_callback(Widget, XtPointer, XtPointer)
{
    // Starts from a copy of the table's players, so a seat set to human keeps its old level, and a
    // row that matches no entry keeps all it had.
    play::SeatPlayers chosen = table().players();
    for (int seat = 1; seat <= rules::kSeats; ++seat) {
        Widget shown = nullptr;
        Arg arg;
        XtSetArg(arg, XmNmenuHistory, &shown);
        XtGetValues(choice_menus[seat], &arg, 1);
        for (int c = 0; c < choice_count(); ++c) {
            // An option menu tells its choice only as the entry widget last picked, so the choice
            // number is found by comparing widgets.
            if (choice_entries[seat][c] != shown)
                continue;
            chosen.computer[seat] = c > 0;
            if (c > 0)
                chosen.level[seat] = static_cast<engine::Level>(c - 1);
        }
    }
    // The table gets the choice first; the same value is then stored as text under the resource
    // name.
    choose_players(chosen);
    remember("*computerSeats", play::computer_seats_text(chosen));
}

Widget add_computer_entries(Widget game_pane)
{
    // A widget name cannot hold the dots (they separate names in resources): the label does.
    Widget players = XtCreateManagedWidget("Players", xmPushButtonWidgetClass, game_pane,
                                           nullptr, 0);
    XtAddCallback(players, XmNactivateCallback, PlayersCallback, nullptr);
    XmString label = XmStringCreateLocalized(const_cast<char *>("Players..."));
    Arg args[2];
    XtSetArg(args[0], XmNlabelString, label);
    XtSetValues(players, args, 1);
    XmStringFree(label);

    Widget hint = XtCreateManagedWidget("Hint", xmPushButtonWidgetClass, game_pane, nullptr, 0);
    XtAddCallback(hint, XmNactivateCallback, HintCallback, nullptr);
    XmString key = XmStringCreateLocalized(const_cast<char *>("Ctrl+H"));
    // XmNaccelerator makes the key work, while XmNacceleratorText is only what the menu shows;
    // change the two together.
    XtSetArg(args[0], XmNaccelerator, "Ctrl<Key>h");
    XtSetArg(args[1], XmNacceleratorText, key);
    XtSetValues(hint, args, 2);
    XmStringFree(key);
    return hint;
}

}  // namespace client
