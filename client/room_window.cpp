// The widgets of network play (see room_window.h): built once on first use, shown, updated
// and hidden on request; every press goes to a handler.
#include "client/room_window.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>
#include <X11/Shell.h>

#include <algorithm>
#include <cstdint>

#include "client/help_window.h"
#include "client/placement.h"
#include "client/shell.h"

namespace client {

namespace {

constexpr int kMessageRows = 12;
constexpr int kMessageColumns = 76;
constexpr int kVisibleUsers = 8;
constexpr int kVisibleRounds = 3;
constexpr std::size_t kMaxMessageLines = 1000;  // older lines go beyond this

// An XmString for the time of one call.
class Label {
public:
    // The string is freed when the Label goes out of scope, so a call that is handed one must make
    // its own copy, as Motif's label, list and message box widgets do.
    explicit Label(const std::string &text)
        : string_(XmStringCreateLocalized(const_cast<char *>(text.c_str())))
    {
    }
    ~Label() { XmStringFree(string_); }
    // A copy would hold the same XmString, and the two destructors would free it twice.
    Label(const Label &) = delete;
    Label &operator=(const Label &) = delete;
    // This conversion works where a parameter is declared as XmString, as in
    // XmListAddItemUnselected(). A variadic call such as XtVaSetValues() converts nothing, hence
    // the explicit static_cast there.
    operator XmString() const { return string_; }

private:
    XmString string_;
};

void set_label(Widget w, const std::string &text)
{
    Label label(text);
    XtVaSetValues(w, XmNlabelString, static_cast<XmString>(label), nullptr);
}

// The one Xt callback behind the plain handlers. data is the address of a std::function, looked at
// only when the event comes, so an empty handler makes the press do nothing.
void run_handler(Widget, XtPointer data, XtPointer)
{
    const std::function<void()> &handler = *static_cast<std::function<void()> *>(data);
    if (handler)
        handler();
}

// Registers the address of handler, not a copy: the std::function must stay where it is for as
// long as the widget can call back. Members of handlers_ are passed here, which ties the widgets
// to this RoomWindow object.
void on(Widget w, const char *callback, std::function<void()> &handler)
{
    XtAddCallback(w, callback, run_handler, &handler);
}

Widget button(Widget parent, const char *name, const char *label, std::function<void()> &handler)
{
    Widget w = XtCreateManagedWidget(name, xmPushButtonWidgetClass, parent, nullptr, 0);
    set_label(w, label);
    on(w, XmNactivateCallback, handler);
    return w;
}

Widget label(Widget parent, const char *name, const char *text)
{
    Widget w = XtVaCreateManagedWidget(name, xmLabelWidgetClass, parent, XmNalignment,
                                       XmALIGNMENT_BEGINNING, nullptr);
    set_label(w, text);
    return w;
}

// Form attachments: below `above` (the form's top when null), across the whole width.
void attach_below(Widget w, Widget above)
{
    // Leaves the bottom edge unattached; a caller that wants the widget to stretch downwards, as
    // the message area does, adds that itself. The parent has to be a form.
    XtVaSetValues(w, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                  XmNleftOffset, 6, XmNrightOffset, 6, XmNtopOffset, 6, nullptr);
    if (above)
        XtVaSetValues(w, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, nullptr);
    else
        XtVaSetValues(w, XmNtopAttachment, XmATTACH_FORM, nullptr);
}

// A scrolled list below `above`, with rows rows showing.
Widget scrolled_list(Widget form, const char *name, unsigned char policy, int rows, Widget above)
{
    Arg args[3];
    XtSetArg(args[0], XmNselectionPolicy, policy);
    XtSetArg(args[1], XmNvisibleItemCount, rows);
    XtSetArg(args[2], XmNscrollBarDisplayPolicy, XmSTATIC);
    // XmCreateScrolledList() returns the list, but the form's child is the scrolled window around
    // it. So the attachments go on XtParent(list), and later widgets are placed below that parent
    // too.
    Widget list = XmCreateScrolledList(form, const_cast<char *>(name), args, 3);
    attach_below(XtParent(list), above);
    XtManageChild(list);
    return list;
}

// The numbers (a slot, a round) of a list's selected rows, in list order.
std::vector<int> selected_keys(Widget list, const std::vector<int> &keys)
{
    // Motif counts rows from 1: with keys {3, 5, 8} and position 2 selected, the result is {5}. A
    // null list, or one with nothing selected, gives an empty vector. The position array is
    // allocated by the call and has to be freed here.
    std::vector<int> selected;
    int *positions = nullptr;
    int count = 0;
    if (list && XmListGetSelectedPos(list, &positions, &count)) {
        for (int i = 0; i < count; ++i)
            if (positions[i] >= 1 && positions[i] <= static_cast<int>(keys.size()))
                selected.push_back(keys[static_cast<std::size_t>(positions[i] - 1)]);
        XtFree(reinterpret_cast<char *>(positions));
    }
    return selected;
}

// A list's rows, each standing for a number, set again only when they changed: built again,
// they would lose a click under way, and every listing of an unchanged room would flicker.
// The numbers selected stay selected.
void set_rows(Widget list, std::vector<int> &keys, std::vector<std::string> &texts,
              const std::vector<int> &new_keys, const std::vector<std::string> &new_texts)
{
    if (new_keys == keys && new_texts == texts)
        return;
    // The selection has to be read before the rows go and against the old keys, as positions mean
    // nothing in the new list. With 5 selected in {3, 5, 8} and new keys {5, 8}, the selection
    // moves from position 2 to position 1.
    const std::vector<int> selected = selected_keys(list, keys);
    XmListDeleteAllItems(list);
    for (const std::string &text : new_texts) {
        Label item(text);
        // Position 0 appends at the end, which keeps row i + 1 of the list in step with
        // new_keys[i].
        XmListAddItemUnselected(list, item, 0);
    }
    keys = new_keys;
    texts = new_texts;
    // A selected number that is no longer listed simply drops out. The False keeps the list from
    // running its selection callback, so refreshing the rows does not call the selection handler
    // in the middle of update().
    for (std::size_t i = 0; i < keys.size(); ++i)
        for (int key : selected)
            if (keys[i] == key)
                XmListSelectPos(list, static_cast<int>(i) + 1, False);
}

void set_message_box_text(Widget box, const std::string &text)
{
    Label message(text);
    XtVaSetValues(box, XmNmessageString, static_cast<XmString>(message), nullptr);
}

void drop_help_button(Widget box)
{
    XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON));
}

// Stands in for a press of Cancel. The callback data of a window manager protocol carries its own
// reason, so a fresh structure with XmCR_CANCEL is built: on_invitation_answer() reads the reason
// and needs a non-null structure.
void press_cancel(Widget, XtPointer box, XtPointer call)
{
    XmAnyCallbackStruct cancel = {};
    cancel.reason = XmCR_CANCEL;
    cancel.event = call ? static_cast<XmAnyCallbackStruct *>(call)->event : nullptr;
    // Only the callbacks run here; nothing unmanages the box as a real button press might. For an
    // invitation, on_invitation_answer() takes the dialog down.
    XtCallCallbacks(static_cast<Widget>(box), XmNcancelCallback, &cancel);
}

// The window manager's close button does what the dialog's Cancel button does. Left to the
// toolkit it only hides the dialog: an invitation closed so would stay unanswered and hold up
// everybody invited with us, a connection attempt would go on out of sight.
void close_is_cancel(Widget box)
{
    // The box is a child of its dialog shell, and both the delete response and the protocol
    // callback belong to the shell.
    Widget shell = XtParent(box);
    XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
    const Atom close = XmInternAtom(XtDisplay(shell), const_cast<char *>("WM_DELETE_WINDOW"),
                                    False);
    XmAddWMProtocolCallback(shell, close, press_cancel, box);
}

}  // namespace

// Creates no widgets. Once they are built, their callbacks hold this and the addresses of members
// of handlers_, so the object must not move or go away while they can still fire.
RoomWindow::RoomWindow(Widget toplevel, RoomWindowHandlers handlers)
    : toplevel_(toplevel), handlers_(std::move(handlers))
{
}

// ---- the Connect dialog ----

void RoomWindow::build_connect()
{
    // Only at creation does the toolkit take autoUnmanage: set later, the dialog would still
    // close on Connect and take the reason of a failure with it.
    Arg no_auto_unmanage;
    XtSetArg(no_auto_unmanage, XmNautoUnmanage, False);
    connect_ = XmCreateMessageDialog(toplevel_, const_cast<char *>("connect"), &no_auto_unmanage, 1);
    set_title(connect_, "Connect to a starhop server");
    XtAddCallback(connect_, XmNhelpCallback,
                  [](Widget, XtPointer, XtPointer) { show_help(HelpTopic::kNetwork); }, nullptr);
    XtUnmanageChild(XmMessageBoxGetChild(connect_, XmDIALOG_SYMBOL_LABEL));
    // Kept so that connect_message() can grey the button out during an attempt.
    connect_ok_ = XmMessageBoxGetChild(connect_, XmDIALOG_OK_BUTTON);
    set_label(connect_ok_, "Connect");

    // In a horizontal RowColumn packed in columns, XmNnumColumns counts rows: the six children
    // fill 3 rows of 2, each a label and its field. The order of creation below is therefore the
    // layout.
    Widget fields = XtVaCreateManagedWidget("fields", xmRowColumnWidgetClass, connect_,
                                            XmNorientation, XmHORIZONTAL, XmNnumColumns, 3,
                                            XmNpacking, XmPACK_COLUMN, nullptr);
    label(fields, "hostLabel", "Server host:");
    host_ = XtVaCreateManagedWidget("host", xmTextFieldWidgetClass, fields, XmNcolumns, 28,
                                    nullptr);
    label(fields, "portLabel", "Port:");
    port_ = XtVaCreateManagedWidget("port", xmTextFieldWidgetClass, fields, XmNcolumns, 28,
                                    nullptr);
    label(fields, "nameLabel", "Your name:");
    name_ = XtVaCreateManagedWidget("name", xmTextFieldWidgetClass, fields, XmNcolumns, 28,
                                    nullptr);
    // With autoUnmanage off, neither button takes the dialog down; hide_connect() does that.
    on(connect_, XmNokCallback, handlers_.connect);
    on(connect_, XmNcancelCallback, handlers_.cancel_connect);
    close_is_cancel(connect_);
}

// Each call overwrites the three fields with form, puts the opening prompt back and makes Connect
// pressable again, whatever state an earlier attempt left behind.
void RoomWindow::show_connect(const net::ConnectForm &form)
{
    if (!connect_)
        build_connect();
    XmTextFieldSetString(host_, const_cast<char *>(form.host.c_str()));
    XmTextFieldSetString(port_, const_cast<char *>(form.port.c_str()));
    XmTextFieldSetString(name_, const_cast<char *>(form.name.c_str()));
    connect_message("Give the server's host and port, and your name for the other players.",
                    false);
    // Only the first showing chooses a place, so a dialog the player has moved is not put back on
    // later ones.
    if (!connect_placed_) {
        // Beside the board, which goes on working while it connects.
        XtVaSetValues(connect_, XmNdefaultPosition, False, nullptr);
        // The default position must be off by now: with it on, the box centres itself over its
        // parent when managed, and the place set here would be lost.
        place_beside_main_window(XtParent(connect_));
        connect_placed_ = true;
    }
    XtManageChild(connect_);
}

// Gives the texts just as typed, the port included, with no check or trimming. Before the dialog
// has been built it gives a default form.
net::ConnectForm RoomWindow::connect_fields() const
{
    net::ConnectForm form;
    if (!connect_)
        return form;
    const std::pair<Widget, std::string *> fields[] = {
        {host_, &form.host}, {port_, &form.port}, {name_, &form.name}};
    for (const auto &field : fields) {
        // The toolkit returns an allocated copy that the caller must free; XtFree() accepts null.
        char *text = XmTextFieldGetString(field.first);
        *field.second = text ? text : "";
        XtFree(text);
    }
    return form;
}

// While busy, Connect is greyed out so that a second attempt cannot be started over the first;
// Cancel stays usable. Without a dialog the text is dropped.
void RoomWindow::connect_message(const std::string &text, bool busy)
{
    if (!connect_)
        return;
    set_message_box_text(connect_, text);
    XtSetSensitive(connect_ok_, !busy);
}

// The widgets and what was typed in them are kept, so connect_fields() still gives the values
// afterwards.
void RoomWindow::hide_connect()
{
    if (connect_)
        XtUnmanageChild(connect_);
}

// ---- the room window ----

void RoomWindow::build_room()
{
    room_ = XtVaCreatePopupShell("room", topLevelShellWidgetClass, toplevel_, XmNtitle,
                                 "starhop: room", XmNdeleteResponse, XmUNMAP, nullptr);
    // Created unmanaged and managed last, so the form works out its layout once, with all its
    // children in place.
    Widget form = XtVaCreateWidget("roomForm", xmFormWidgetClass, room_, nullptr);

    status_ = label(form, "status", "Not connected.");
    attach_below(status_, nullptr);
    // A read-only text rather than a label, so that a long description of the round wraps over its
    // two rows. It takes no part in keyboard traversal, which leaves the focus to the widgets that
    // can be used.
    round_ = XtVaCreateManagedWidget("round", xmTextWidgetClass, form, XmNeditMode,
                                     XmMULTI_LINE_EDIT, XmNeditable, False,
                                     XmNcursorPositionVisible, False, XmNwordWrap, True,
                                     XmNrows, 2, XmNtraversalOn, False, nullptr);
    attach_below(round_, status_);
    Widget users_label = label(form, "usersLabel",
                               "Users on line: click the ones to invite, then Invite.");
    attach_below(users_label, round_);

    users_ = scrolled_list(form, "users", XmMULTIPLE_SELECT, kVisibleUsers, users_label);
    // Both lists report to the same selection handler, which is given no arguments; what is
    // selected is read through selected_slots() and selected_round().
    XtAddCallback(users_, XmNmultipleSelectionCallback, run_handler, &handlers_.selection);

    Widget buttons = XtVaCreateManagedWidget("buttons", xmRowColumnWidgetClass, form,
                                             XmNorientation, XmHORIZONTAL, nullptr);
    attach_below(buttons, XtParent(users_));
    refresh_ = button(buttons, "refresh", "Refresh", handlers_.refresh);
    invite_ = button(buttons, "invite", "Invite", handlers_.invite);
    leave_ = button(buttons, "leave", "Leave Round", handlers_.leave);
    end_ = button(buttons, "end", "End Round", handlers_.end);
    disconnect_ = button(buttons, "disconnect", "Disconnect", handlers_.disconnect);
    Widget close_button = XtCreateManagedWidget("close", xmPushButtonWidgetClass, buttons,
                                                nullptr, 0);
    set_label(close_button, "Close");
    // Close needs no handler: it only hides the window and leaves the connection and the round
    // alone.
    XtAddCallback(close_button, XmNactivateCallback,
                  [](Widget, XtPointer data, XtPointer) {
                      static_cast<RoomWindow *>(data)->hide_room();
                  },
                  this);

    rounds_label_ = label(form, "roundsLabel", "Rounds being played:");
    attach_below(rounds_label_, buttons);
    // In a single-select list a click on the selected row deselects it again, so having no round
    // selected is an ordinary state.
    rounds_ = scrolled_list(form, "rounds", XmSINGLE_SELECT, kVisibleRounds, rounds_label_);
    XtAddCallback(rounds_, XmNsingleSelectionCallback, run_handler, &handlers_.selection);
    // A double click on a round runs the same handler as the Watch button.
    XtAddCallback(rounds_, XmNdefaultActionCallback, run_handler, &handlers_.watch);
    Widget watch_buttons = XtVaCreateManagedWidget("watchButtons", xmRowColumnWidgetClass, form,
                                                   XmNorientation, XmHORIZONTAL, nullptr);
    attach_below(watch_buttons, XtParent(rounds_));
    watch_ = button(watch_buttons, "watch", "Watch", handlers_.watch);
    stop_watching_ = button(watch_buttons, "stopWatching", "Stop Watching", handlers_.stop_watching);

    Widget messages_label = label(form, "messagesLabel", "Messages:");
    attach_below(messages_label, watch_buttons);

    // Fixed to the bottom of the form and created before the message area, whose lower edge is
    // attached to it. Everything above hangs from the top, so the extra height of an enlarged
    // window goes to the messages.
    Widget chat_row = XtVaCreateManagedWidget("chatRow", xmFormWidgetClass, form, nullptr);
    XtVaSetValues(chat_row, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                  XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, XmNleftOffset, 6,
                  XmNrightOffset, 6, XmNbottomOffset, 6, nullptr);
    // Created before the chat field, which attaches its right edge to this button and so takes the
    // width left over.
    send_ = button(chat_row, "send", "Send", handlers_.say);
    XtVaSetValues(send_, XmNrightAttachment, XmATTACH_FORM, XmNtopAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    chat_ = XtVaCreateManagedWidget("chat", xmTextFieldWidgetClass, chat_row, XmNleftAttachment,
                                    XmATTACH_FORM, XmNrightAttachment, XmATTACH_WIDGET,
                                    XmNrightWidget, send_, XmNrightOffset, 6, nullptr);
    // Enter in the field does the same as Send.
    on(chat_, XmNactivateCallback, handlers_.say);

    Arg text_args[7];
    XtSetArg(text_args[0], XmNeditMode, XmMULTI_LINE_EDIT);
    XtSetArg(text_args[1], XmNrows, kMessageRows);
    XtSetArg(text_args[2], XmNcolumns, kMessageColumns);
    XtSetArg(text_args[3], XmNeditable, False);
    XtSetArg(text_args[4], XmNcursorPositionVisible, False);
    XtSetArg(text_args[5], XmNwordWrap, True);
    // Word wrap takes effect only when the text has no horizontal scrolling, so these two settings
    // belong together.
    XtSetArg(text_args[6], XmNscrollHorizontal, False);
    messages_ = XmCreateScrolledText(form, const_cast<char *>("messages"), text_args, 7);
    Widget messages_window = XtParent(messages_);
    attach_below(messages_window, messages_label);
    XtVaSetValues(messages_window, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
                  chat_row, XmNbottomOffset, 6, nullptr);
    XtManageChild(messages_);
    XtManageChild(form);
}

// May be called whether the window is hidden, shown or not yet built. XtGrabNone leaves the board
// usable beside it, and the raise brings forward a window that was already up but covered.
// XtWindow() is valid only once the shell is realized.
void RoomWindow::show_room()
{
    if (!room_)
        build_room();
    if (!placed_) {
        place_beside_main_window(room_);  // the board never covers it when a round starts
        placed_ = true;
    }
    XtPopup(room_, XtGrabNone);
    if (XtIsRealized(room_))
        XRaiseWindow(XtDisplay(room_), XtWindow(room_));
}

// Only pops the shell down: update() and show_messages() go on filling the hidden window, so it is
// current when shown again.
void RoomWindow::hide_room()
{
    if (room_)
        XtPopdown(room_);
}

// Asks the X server instead of keeping a flag, so a window iconified or closed through the window
// manager counts as not shown. One merely covered by other windows is still viewable and counts as
// shown.
bool RoomWindow::room_shown() const
{
    if (!room_ || !XtIsRealized(room_))
        return false;
    XWindowAttributes a;
    return XGetWindowAttributes(XtDisplay(room_), XtWindow(room_), &a) && a.map_state == IsViewable;
}

// Builds the window if need be but does not show it. The rows are split into numbers and texts in
// step: index i of both is position i + 1 in the list, which is what selected_keys() relies on.
void RoomWindow::update(const RoomView &view)
{
    if (!room_)
        build_room();
    set_label(status_, view.status);
    XmTextSetString(round_, const_cast<char *>(view.round.c_str()));

    std::vector<int> slots, rounds;
    std::vector<std::string> texts, round_texts;
    for (const UserRow &row : view.users) {
        slots.push_back(row.slot);
        texts.push_back(row.text);
    }
    for (const RoundRow &row : view.rounds) {
        rounds.push_back(row.round);
        round_texts.push_back(row.text);
    }
    set_rows(users_, row_slots_, row_texts_, slots, texts);
    set_rows(rounds_, round_numbers_, round_texts_, rounds, round_texts);
    set_label(rounds_label_, view.rounds_label);

    set_label(invite_, view.invite_label);
    // A greyed button takes no press. The chat field shares its flag with Send, since Enter in it
    // runs the same handler.
    const std::pair<Widget, bool> buttons[] = {
        {refresh_, view.can_refresh}, {invite_, view.can_invite}, {leave_, view.can_leave},
        {end_, view.can_end},         {disconnect_, view.can_disconnect},
        {chat_, view.can_say},        {send_, view.can_say},
        {watch_, view.can_watch},     {stop_watching_, view.can_stop_watching}};
    for (const auto &b : buttons)
        XtSetSensitive(b.first, b.second);
}

std::vector<int> RoomWindow::selected_slots() const { return selected_keys(users_, row_slots_); }

// No selection callback comes of this, so the Invite button keeps its label and state until the
// next update().
void RoomWindow::clear_selection()
{
    if (users_)
        XmListDeselectAllItems(users_);
}

// 0 stands for no selection, the same convention as room_view()'s selected_round.
int RoomWindow::selected_round() const
{
    const std::vector<int> selected = selected_keys(rounds_, round_numbers_);
    return selected.empty() ? 0 : selected.front();
}

void RoomWindow::append_message(const std::string &line)
{
    waiting_.push_back(line);
    if (waiting_.size() > kMaxMessageLines)
        waiting_.pop_front();  // it would go at once
}

// The lines that came since, in one change of the text: the oldest go first as far as the
// area's bound needs, the new ones come at the end.
void RoomWindow::show_messages()
{
    // With nothing new the text is left untouched, and so is the place the player has scrolled to.
    if (waiting_.empty())
        return;
    if (!room_)
        build_room();
    // With 990 lines shown and 30 waiting, total is 1020 and 20 old lines go. With 1000 and 1000,
    // drop is 1000, the whole of shown_, and the first branch below replaces the text.
    const std::size_t total = shown_.size() + waiting_.size();
    const std::size_t drop =
        total > kMaxMessageLines ? std::min(shown_.size(), total - kMaxMessageLines) : 0;
    std::string added;
    if (drop > 0 && drop == shown_.size()) {
        shown_.clear();  // every old line goes: the text is set afresh
        for (std::string &line : waiting_) {
            added += (added.empty() ? "" : "\n") + line;
            shown_.push_back(std::move(line));
        }
        XmTextSetString(messages_, const_cast<char *>(added.c_str()));
    } else {
        // Here either nothing is dropped or at least one old line remains, so each dropped line
        // has a newline after it. Dropping "abc" and "de" cuts 4 + 3 = 7 positions. Positions
        // count characters and size() counts bytes, so the sum relies on one-byte text.
        XmTextPosition cut = 0;
        for (std::size_t i = 0; i < drop; ++i) {
            cut += static_cast<XmTextPosition>(shown_.front().size() + 1);
            shown_.pop_front();
        }
        if (cut > 0)
            XmTextReplace(messages_, 0, cut, const_cast<char *>(""));
        // Must be read before the loop, which adds to shown_: it tells whether the area starts out
        // empty, in which case no newline goes before the first new line.
        const bool first = shown_.empty();
        for (std::string &line : waiting_) {
            added += (first && added.empty() ? "" : "\n") + line;
            shown_.push_back(std::move(line));
        }
        XmTextInsert(messages_, XmTextGetLastPosition(messages_),
                     const_cast<char *>(added.c_str()));
    }
    // The strings were moved into shown_; what is left in the queue has no content worth keeping
    // and must not be shown again.
    waiting_.clear();
    // Scrolls to the newest line, even if the player was reading further up.
    XmTextShowPosition(messages_, XmTextGetLastPosition(messages_));
}

// Leaves the field as it is; emptying it is a separate step, clear_chat(), so the caller can keep
// a text that was not sent.
std::string RoomWindow::chat_text() const
{
    if (!chat_)
        return "";
    char *text = XmTextFieldGetString(chat_);
    std::string said = text ? text : "";
    XtFree(text);
    return said;
}

void RoomWindow::clear_chat()
{
    if (chat_)
        XmTextFieldSetString(chat_, const_cast<char *>(""));
}

// ---- invitations and alerts ----

void RoomWindow::open_invitation(const protocol::Invitation &invitation, int own_slot)
{
    // One dialog for each round: without this, the assignment to invitations_ below would lose
    // track of the earlier box, and close_invitation() could no longer find it.
    close_invitation(invitation.round);
    Widget box = XmCreateQuestionDialog(toplevel_, const_cast<char *>("invitation"), nullptr, 0);
    set_title(box, invitation_title(invitation).c_str());
    set_message_box_text(box, invitation_text(invitation, own_slot));
    set_label(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON), "Accept");
    set_label(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON), "Decline");
    drop_help_button(box);
    // The round number travels in the widget itself, as a pointer-sized integer, because the
    // callback data is already taken by this.
    XtVaSetValues(box, XmNuserData, reinterpret_cast<XtPointer>(static_cast<intptr_t>(invitation.round)),
                  nullptr);
    XtAddCallback(box, XmNokCallback, on_invitation_answer, this);
    XtAddCallback(box, XmNcancelCallback, on_invitation_answer, this);
    close_is_cancel(box);
    invitations_[invitation.round] = box;
    XtManageChild(box);
}

// Serves both buttons and, through press_cancel(), the window's close button; any reason but
// XmCR_OK is a refusal. The round and the reason are read before the dialog is closed. The handler
// runs last, when the round is already out of invitations_, so it may open or close invitations
// itself.
void RoomWindow::on_invitation_answer(Widget w, XtPointer data, XtPointer call)
{
    RoomWindow *self = static_cast<RoomWindow *>(data);
    XtPointer user_data = nullptr;
    XtVaGetValues(w, XmNuserData, &user_data, nullptr);
    const int round = static_cast<int>(reinterpret_cast<intptr_t>(user_data));
    const bool accept = static_cast<XmAnyCallbackStruct *>(call)->reason == XmCR_OK;
    self->close_invitation(round);
    if (self->handlers_.answer)
        self->handlers_.answer(round, accept);
}

// A round without an open dialog is ignored, so it can be called for an invitation already
// answered. No answer handler runs.
void RoomWindow::close_invitation(int round)
{
    const auto at = invitations_.find(round);
    if (at == invitations_.end())
        return;
    // Unmanaging takes the dialog off the screen at once. Destroying the shell takes the box with
    // it, and the map entry goes last because at->second is still needed until then.
    XtUnmanageChild(at->second);
    XtDestroyWidget(XtParent(at->second));  // the toolkit finishes it after the callbacks
    invitations_.erase(at);
}

void RoomWindow::close_invitations()
{
    // Starts again from begin() each time, as close_invitation() erases the entry and its iterator
    // with it.
    while (!invitations_.empty())
        close_invitation(invitations_.begin()->first);
}

// One dialog serves all alerts: a new one arriving while it is up replaces the text of the last.
// With Help and Cancel gone, OK is its only button, and the toolkit's default autoUnmanage closes
// it.
void RoomWindow::alert(const std::string &text)
{
    if (!alert_) {
        alert_ = XmCreateWarningDialog(toplevel_, const_cast<char *>("alert"), nullptr, 0);
        set_title(alert_, "starhop");
        drop_help_button(alert_);
        XtUnmanageChild(XmMessageBoxGetChild(alert_, XmDIALOG_CANCEL_BUTTON));
    }
    set_message_box_text(alert_, text);
    XtManageChild(alert_);
}

}  // namespace client
