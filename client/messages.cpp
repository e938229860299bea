// The message dialog (see messages.h): an error dialog under the application shell.
#include "client/messages.h"

#include <Xm/MessageB.h>
#include <Xm/Xm.h>

#include "client/shell.h"

namespace client {

// Returns without waiting for OK; a call made while the dialog is still up replaces the text it
// shows, so only the latest message can be read.
void show_message(const std::string &text)
{
    static Widget dialog;
    if (!dialog) {
        dialog = XmCreateErrorDialog(main_shell(), const_cast<char *>("message"), nullptr, 0);
        set_title(dialog, "Starhop");
        XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_CANCEL_BUTTON));
        XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_HELP_BUTTON));
    }
    XmString message = XmStringCreateLocalized(const_cast<char *>(text.c_str()));
    Arg args[1];
    XtSetArg(args[0], XmNmessageString, message);
    XtSetValues(dialog, args, 1);
    // The message box keeps its own copy of the string, so this one is freed on each call.
    XmStringFree(message);
    XtManageChild(dialog);
}

}  // namespace client
