// The New Game dialog (see new_game_dialog.h): made by the shell at start-up, hidden until
// New Game is chosen.
#include "client/new_game_dialog.h"

#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <string>

#include "client/abandon_question.h"
#include "client/help_window.h"
#include "client/settings_store.h"
#include "client/shell.h"
#include "client/view.h"
#include "play/dialog_text.h"
#include "rules/rules.h"

namespace client {

namespace {

int offered_count = 2;

void show_problem(const std::string &text)
{
    Widget message = XmMessageBoxGetChild(new_game_dialog, XmDIALOG_MESSAGE_LABEL);
    if (text.empty()) {
        XtUnmanageChild(message);
        return;
    }
    XmString s = XmStringCreateLocalized(const_cast<char *>(text.c_str()));
    XtVaSetValues(new_game_dialog, XmNmessageString, s, nullptr);
    XmStringFree(s);
    XtManageChild(message);
}

// The field holds the count offered, selected, so that typing replaces it.
void offer_count()
{
    const std::string text = std::to_string(offered_count);
    XmTextFieldSetString(input_field, const_cast<char *>(text.c_str()));
    XmTextFieldSetSelection(input_field, 0, static_cast<XmTextPosition>(text.size()),
                            CurrentTime);
}

}  // namespace

int default_player_count() { return offered_count; }

void set_default_player_count(int count)
{
    if (rules::valid_player_count(count))
        offered_count = count;
}

Widget CreateNewGameDialog(Widget parent, const char *name)
{
    // autoUnmanage only at creation: OK with a count of no game keeps the dialog up.
    Arg no_auto_unmanage;
    XtSetArg(no_auto_unmanage, XmNautoUnmanage, False);
    Widget dialog = XmCreateMessageDialog(parent, const_cast<char *>(name), &no_auto_unmanage, 1);
    XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_SYMBOL_LABEL));
    XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_MESSAGE_LABEL));

    Arg args[3];
    XtSetArg(args[0], XmNnumColumns, 2);
    XtSetArg(args[1], XmNpacking, XmPACK_COLUMN);
    XtSetArg(args[2], XmNorientation, XmVERTICAL);
    Widget rc = XtCreateManagedWidget("rc", xmRowColumnWidgetClass, dialog, args, 3);
    XtCreateManagedWidget("Please input no of players:", xmLabelWidgetClass, rc, nullptr, 0);
    input_field = XtCreateManagedWidget("input", xmTextFieldWidgetClass, rc, nullptr, 0);
    // Typing goes into the field at once and replaces the count offered.
    XtVaSetValues(dialog, XmNinitialFocus, input_field, nullptr);
    set_title(dialog, "New Game");
    XtAddCallback(dialog, XmNhelpCallback,
                  [](Widget, XtPointer, XtPointer) { show_help(HelpTopic::kNewGame); }, nullptr);
    return dialog;
}

void New_GameCallback(Widget, XtPointer, XtPointer)
{
    before_abandoning("A new game", [] {
        show_problem("");
        offer_count();
        XtManageChild(new_game_dialog);
    });
}

void new_game_enter_callback(Widget, XtPointer, XtPointer)
{
    char *text = XmTextFieldGetString(input_field);
    const std::string problem = play::player_count_problem(text);
    const int count = play::player_count_from_text(text);
    XtFree(text);
    if (!problem.empty()) {
        show_problem(problem);  // the game on the board stays; the dialog too, to try again
        return;
    }
    XtUnmanageChild(new_game_dialog);
    start_new_game(count);
    if (count != offered_count)
        remember("*playerCount", std::to_string(count));
    offered_count = count;
    offer_count();
}

void new_game_cancel_callback(Widget, XtPointer, XtPointer)
{
    XtUnmanageChild(new_game_dialog);
    offer_count();
}

}  // namespace client
