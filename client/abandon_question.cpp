// Asking before a game in progress is thrown away (see abandon_question.h).
#include "client/abandon_question.h"

#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <string>

#include "client/game_files.h"
#include "client/help_window.h"
#include "client/shell.h"
#include "client/view.h"
#include "play/save_point.h"

namespace client {

namespace {

// Holds back an action that would throw away the game on the board until the player has answered.
// before_abandoning() runs it at once when game_unsaved() finds nothing to lose; otherwise it
// parks it in pending and puts up the one dialog, whose callbacks run, pass on or drop it.
// mark_saved() sets the point that later moves are measured against.
play::SavePoint save_point;
Widget question;
std::function<void()> pending;  // what the question stands before

void answered(bool go)
{
    XtUnmanageChild(question);
    // Moved out and emptied before it runs, so that an action which asks again can set a new
    // pending without it being cleared afterwards.
    std::function<void()> next = std::move(pending);
    pending = nullptr;
    if (go && next)
        next();
}

void make_question()
{
    Arg args[2];
    // The callbacks take the dialog down themselves, together with emptying pending; Help leaves
    // it up.
    XtSetArg(args[0], XmNautoUnmanage, False);
    XtSetArg(args[1], XmNdialogStyle, XmDIALOG_PRIMARY_APPLICATION_MODAL);
    question = XmCreateWarningDialog(main_shell(), const_cast<char *>("abandon"), args, 2);
    set_title(question, "Unsaved Game");
    auto label = [](Widget button, const char *text) {
        XmString s = XmStringCreateLocalized(const_cast<char *>(text));
        XtVaSetValues(button, XmNlabelString, s, nullptr);
        XmStringFree(s);
    };
    label(XmMessageBoxGetChild(question, XmDIALOG_OK_BUTTON), "Save");
    // A button of its own between Save and Cancel: the message box lays it out with them.
    Widget discard = XtCreateManagedWidget("discard", xmPushButtonWidgetClass, question, nullptr, 0);
    label(discard, "Discard");
    XtAddCallback(question, XmNokCallback, [](Widget, XtPointer, XtPointer) {
        // Save hands the action to save_then() instead of running it here, so pending is already
        // empty when the dialog goes.
        std::function<void()> next = std::move(pending);
        pending = nullptr;
        XtUnmanageChild(question);
        save_then(std::move(next));
    }, nullptr);
    XtAddCallback(discard, XmNactivateCallback, [](Widget, XtPointer, XtPointer) { answered(true); },
                  nullptr);
    XtAddCallback(question, XmNcancelCallback, [](Widget, XtPointer, XtPointer) { answered(false); },
                  nullptr);
    XtAddCallback(question, XmNhelpCallback, [](Widget, XtPointer, XtPointer) {
        show_help(HelpTopic::kSaving);
    }, nullptr);
    // Closed by the window manager: as Cancel.
    Widget shell = XtParent(question);
    // The shell does nothing on a close by itself; the protocol callback below then also drops
    // pending.
    XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
    XmAddWMProtocolCallback(shell, XmInternAtom(XtDisplay(shell),
                                                const_cast<char *>("WM_DELETE_WINDOW"), False),
                            [](Widget, XtPointer, XtPointer) { answered(false); }, nullptr);
}

}  // namespace

void before_abandoning(const char *action, std::function<void()> go)
{
    if (!game_unsaved()) {
        go();
        return;
    }
    if (!question)
        make_question();
    // Replaces an action still waiting: one question stands before one action, the latest.
    pending = std::move(go);
    // The action is the subject of the second sentence: "Exiting" gives "Exiting would lose them:
    // save the game first?".
    const std::string text = std::string("The game on the board has moves that are not saved.\n") +
                             action + " would lose them: save the game first?";
    XmString s = XmStringCreateLtoR(const_cast<char *>(text.c_str()),
                                    const_cast<char *>(XmFONTLIST_DEFAULT_TAG));
    XtVaSetValues(question, XmNmessageString, s, nullptr);
    XmStringFree(s);
    XtManageChild(question);
}

void mark_saved() { save_point.mark(table().history()); }

bool game_unsaved()
{
    // With any owner but kScreen the answer is false, whatever the history holds, and
    // before_abandoning() goes on without asking.
    return table().owner() == play::Owner::kScreen && save_point.unsaved(table().history());
}

Widget abandon_question() { return question; }

}  // namespace client
