// Game > Open and Game > Save (see game_files.h): two file selection dialogs, made on first use
// and kept. Saved games are looked for as *.starhop; any name may be typed.
#include "client/game_files.h"

#include <Xm/FileSB.h>
#include <Xm/Xm.h>

#include "client/abandon_question.h"
#include "client/help_window.h"
#include "client/messages.h"
#include "client/shell.h"
#include "client/view.h"
#include "play/dialog_text.h"

namespace client {

namespace {

std::string text_of(XmString string)
{
    char *text = static_cast<char *>(XmStringUnparse(string, nullptr, XmCHARSET_TEXT,
                                                     XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    std::string out = text ? text : "";
    XtFree(text);
    return out;
}

std::function<void()> after_saving;  // what waits for the game to be saved

void chosen(Widget dialog, XtPointer client_data, XtPointer call_data)
{
    const auto *cbs = static_cast<const XmFileSelectionBoxCallbackStruct *>(call_data);
    const std::string path = cbs && cbs->value ? text_of(cbs->value) : "";
    XtUnmanageChild(dialog);
    if (!client_data) {
        open_game_file(path);
        return;
    }
    std::function<void()> next = std::move(after_saving);
    after_saving = nullptr;
    if (save_game_file(path) && next)
        next();
}

void cancelled(Widget dialog, XtPointer, XtPointer)
{
    after_saving = nullptr;
    XtUnmanageChild(dialog);
}

// saving: the dialog's OK saves (client data non-null), else it opens.
Widget make_dialog(const char *name, const char *title, const char *label, bool saving)
{
    XmString pattern = XmStringCreateLocalized(const_cast<char *>("*.starhop"));
    XmString label_text = XmStringCreateLocalized(const_cast<char *>(label));
    Arg args[4];
    XtSetArg(args[0], XmNpattern, pattern);
    XtSetArg(args[1], XmNselectionLabelString, label_text);
    // Folders by their own names, the folder itself in its own field above: full paths in the
    // list are cut off at the toolkit's width, which hides what they are.
    XtSetArg(args[2], XmNpathMode, XmPATH_MODE_RELATIVE);
    XtSetArg(args[3], XmNwidth, 480);
    Widget dialog = XmCreateFileSelectionDialog(main_shell(), const_cast<char *>(name), args, 4);
    set_title(dialog, title);
    XmStringFree(pattern);
    XmStringFree(label_text);
    XtAddCallback(dialog, XmNhelpCallback,
                  [](Widget, XtPointer, XtPointer) { show_help(HelpTopic::kSaving); }, nullptr);
    XtAddCallback(dialog, XmNokCallback, chosen, saving ? dialog : nullptr);
    XtAddCallback(dialog, XmNcancelCallback, cancelled, nullptr);
    return dialog;
}

// The list shows the folder as it is now, not as it was when the dialog was last open.
void show(Widget dialog)
{
    XmFileSelectionDoSearch(dialog, nullptr);
    XtManageChild(dialog);
}

}  // namespace

void open_game_file(const std::string &path)
{
    std::string error;
    if (!open_game(path, error)) {
        show_message("The game in " + path + " cannot be opened:\n" + error + ".");
        return;
    }
    mark_saved();
}

bool save_game_file(const std::string &given)
{
    // Open lists *.starhop: a game saved under a bare name is found there again.
    const std::string path = play::saved_game_name(given);
    std::string error;
    if (!save_game(path, error)) {
        show_message("The game could not be saved in " + path + ":\n" + error +
                     ".\nAny file of that name is unchanged.");
        return false;
    }
    mark_saved();
    return true;
}

void save_then(std::function<void()> go)
{
    static Widget dialog;
    if (!dialog)
        dialog = make_dialog("save_game", "Save Game", "Save the game as", true);
    after_saving = std::move(go);
    show(dialog);
}

void OpenCallback(Widget, XtPointer, XtPointer)
{
    before_abandoning("Opening another game", [] {
        static Widget dialog;
        if (!dialog)
            dialog = make_dialog("open_game", "Open Game", "Saved game to open", false);
        show(dialog);
    });
}

void SaveCallback(Widget, XtPointer, XtPointer) { save_then(nullptr); }

}  // namespace client
