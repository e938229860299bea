// The Help (see help_window.h): a top-level shell with a read-only scrolled text and Close.
#include "client/help_window.h"

#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include "client/placement.h"
#include "client/shell.h"
#include "play/manual.h"

namespace client {

namespace {

constexpr int kColumns = 80, kRows = 30;

// topic is the key part_of() searches by; heading is handed to play::manual_part() as the name of
// the part to take, so changing one here changes which text the window shows.
struct Part {
    HelpTopic topic;
    const char *title;    // the window's title
    const char *heading;  // the manual page's heading of the part
};

// The first row is also what part_of() falls back on. About has no heading because help_text()
// writes its text itself and returns before the manual is looked at.
const Part kParts[] = {
    {HelpTopic::kHowToPlay, "How to Play", "DESCRIPTION"},
    {HelpTopic::kKeys, "Keys", "Keys"},
    {HelpTopic::kNewGame, "New Game", "Starting a game"},
    {HelpTopic::kPlayers, "Players", "Playing against the computer"},
    {HelpTopic::kNetwork, "Playing over the Network", "Playing over the network"},
    {HelpTopic::kSaving, "Saving and Opening Games", "Saving and opening games"},
    {HelpTopic::kLeaving, "Leaving", "Leaving"},
    {HelpTopic::kAbout, "About", ""},
};

const Part &part_of(HelpTopic topic)
{
    for (const Part &p : kParts)
        if (p.topic == topic)
            return p;
    return kParts[0];
}

// Both are null until build() sets them together, and stay set from then on, so a test of either
// one tells whether the window exists.
Widget shell, text;

void build()
{
    // XmUNMAP makes the window manager's close only hide the window; destroying it would leave
    // shell and text pointing at dead widgets.
    shell = XtVaCreatePopupShell("help", topLevelShellWidgetClass, main_shell(),
                                 XmNdeleteResponse, XmUNMAP, nullptr);
    // The form is created unmanaged and managed only after its children, so that it is laid out
    // once with all of them.
    Widget form = XtVaCreateWidget("helpForm", xmFormWidgetClass, shell, nullptr);
    // Made before the text, which names this button as its bottom neighbour.
    Widget close = XtVaCreateManagedWidget("close", xmPushButtonWidgetClass, form,
                                           XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 6,
                                           XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 6,
                                           nullptr);
    XmString label = XmStringCreateLocalized(const_cast<char *>("Close"));
    XtVaSetValues(close, XmNlabelString, label, nullptr);
    XmStringFree(label);
    XtAddCallback(close, XmNactivateCallback, [](Widget, XtPointer, XtPointer) { XtPopdown(shell); },
                  nullptr);
    // The array size, the indices and the count given to XmCreateScrolledText must agree when a
    // resource is added.
    Arg args[6];
    XtSetArg(args[0], XmNeditMode, XmMULTI_LINE_EDIT);
    XtSetArg(args[1], XmNeditable, False);
    XtSetArg(args[2], XmNcursorPositionVisible, False);
    XtSetArg(args[3], XmNcolumns, kColumns);
    XtSetArg(args[4], XmNrows, kRows);
    XtSetArg(args[5], XmNscrollHorizontal, False);
    text = XmCreateScrolledText(form, const_cast<char *>("helpText"), args, 6);
    // XmCreateScrolledText returns the text, but the form's child is the scrolled window around
    // it, so the attachments go on the parent.
    XtVaSetValues(XtParent(text), XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                  XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment,
                  XmATTACH_WIDGET, XmNbottomWidget, close, XmNtopOffset, 6, XmNleftOffset, 6,
                  XmNrightOffset, 6, XmNbottomOffset, 6, nullptr);
    XtManageChild(text);
    XtManageChild(form);
    place_beside_main_window(shell);
}

}  // namespace

std::string help_text(HelpTopic topic)
{
    if (topic == HelpTopic::kAbout)
        return std::string("starhop ") + STARHOP_VERSION +
               "\n\nChinese checkers for the X Window System: two, three, four or six players"
               "\nat one screen, the computer at any seat, or a round on a starhopd server."
               "\n\nThe manual page starhop(6) tells the whole game; Help > How to Play shows"
               "\nit here."
               "\n\nLicence: the project has not stated one yet.";
    // A heading the manual lacks gives an empty part, and the reader sees a sentence naming it,
    // such as: starhop(6) has no part "Keys".
    const std::string part = play::manual_part(play::manual_text(), part_of(topic).heading);
    return part.empty() ? "starhop(6) has no part \"" + std::string(part_of(topic).heading) + "\"."
                        : part;
}

void show_help(HelpTopic topic)
{
    if (!shell)
        build();
    const std::string title = std::string("Starhop Help: ") + part_of(topic).title;
    XtVaSetValues(shell, XmNtitle, title.c_str(), XmNiconName, "Starhop Help", nullptr);
    XmTextSetString(text, const_cast<char *>(help_text(topic).c_str()));
    // The window is shared by the topics, so the text may still be scrolled down from the one
    // before.
    XmTextShowPosition(text, 0);
    XtPopup(shell, XtGrabNone);
    // XtWindow() has a window to raise only once the shell is realized.
    if (XtIsRealized(shell))
        XRaiseWindow(XtDisplay(shell), XtWindow(shell));
}

void HelpCallback(Widget, XtPointer, XtPointer) { show_help(HelpTopic::kHowToPlay); }
void KeysCallback(Widget, XtPointer, XtPointer) { show_help(HelpTopic::kKeys); }
void AboutCallback(Widget, XtPointer, XtPointer) { show_help(HelpTopic::kAbout); }

Widget help_shell() { return shell; }

std::string help_window_text()
{
    if (!text)
        return "";
    // XmTextGetString returns a copy the caller owns, so it is freed after out has taken its
    // characters.
    char *value = XmTextGetString(text);
    std::string out = value ? value : "";
    XtFree(value);
    return out;
}

}  // namespace client
