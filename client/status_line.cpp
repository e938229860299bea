// The status line and the summary at the end of a game (see status_line.h).
#include "client/status_line.h"

#include <Xm/Label.h>
#include <Xm/MainW.h>
#include <Xm/MessageB.h>
#include <Xm/Xm.h>

#include "client/move_presenter.h"
#include "client/placement.h"
#include "client/shell.h"
#include "client/view.h"
#include "play/status_text.h"

namespace client {

namespace {

Widget label;
Widget summary;
std::string shown_text;
// How the last refresh found the game: over, and after how many moves of its history.
bool was_over = false;
size_t moves_before = 0;

void set_label(const std::string &text)
{
    if (!label || text == shown_text)
        return;
    shown_text = text;
    XmString s = XmStringCreateLocalized(const_cast<char *>(text.c_str()));
    XtVaSetValues(label, XmNlabelString, s, nullptr);
    XmStringFree(s);
}

void show_summary(const std::string &text)
{
    if (!summary) {
        summary = XmCreateInformationDialog(main_shell(), const_cast<char *>("summary"), nullptr, 0);
        XtVaSetValues(summary, XmNdialogStyle, XmDIALOG_MODELESS, nullptr);
        XtUnmanageChild(XmMessageBoxGetChild(summary, XmDIALOG_CANCEL_BUTTON));
        XtUnmanageChild(XmMessageBoxGetChild(summary, XmDIALOG_HELP_BUTTON));
        set_title(summary, "Game Over");
    }
    XmString s = XmStringCreateLtoR(const_cast<char *>(text.c_str()),
                                    const_cast<char *>(XmFONTLIST_DEFAULT_TAG));
    XtVaSetValues(summary, XmNmessageString, s, nullptr);
    XmStringFree(s);
    // Beside the board, which it tells about: over it, it would hide the end of the game.
    XtVaSetValues(summary, XmNdefaultPosition, False, nullptr);
    place_beside_main_window(XtParent(summary));
    XtManageChild(summary);
}

// The game at this screen: its history tells the moves, the table who plays and thinks.
std::string local_status(bool &over, size_t &moves, std::string &summary_words)
{
    const play::Table &t = table();
    play::Report report;
    moves = 0;
    if (t.history().has_game()) {
        const std::vector<play::Move> made = t.history().moves_made();
        moves = made.size();
        report = play::report_moves(t.history().start_position(), made);
    }
    play::Sitters sitters;
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        if (t.computer_seat(seat))
            sitters[seat] = {play::Sitter::kComputer, t.players().level[seat], ""};
    const play::Activity activity = !t.thinking()         ? play::Activity::kNone
                                    : t.looking_for_hint() ? play::Activity::kHint
                                                           : play::Activity::kThinking;
    const play::Game &game = t.game();
    over = game.current_player_no == 0 && rules::valid_player_count(game.total_no_of_player);
    summary_words = over ? play::summary_text(report, sitters) : "";
    return play::status_line(game, report, sitters, activity);
}

}  // namespace

Widget create_status_line(Widget main_window)
{
    label = XtVaCreateManagedWidget("status", xmLabelWidgetClass, main_window, XmNalignment,
                                    XmALIGNMENT_BEGINNING, XmNrecomputeSize, False, nullptr);
    XtVaSetValues(main_window, XmNmessageWindow, label, nullptr);
    refresh_status();
    return label;
}

void refresh_status()
{
    if (presenting())
        return;  /* the picture is behind the model: its end refreshes again */
    bool over = false;
    std::string line, summary_words;
    size_t moves = 0;
    if (table().round_status(line, over, summary_words)) {
        moves = moves_before + (over && !was_over);  // a round only ends by a move
    } else {
        line = local_status(over, moves, summary_words);
    }
    set_label(line);
    // The summary comes when a move ends the game (or a redo makes that move again), not when
    // a finished game is opened.
    if (over && !was_over && moves == moves_before + 1 && !summary_words.empty())
        show_summary(summary_words);
    was_over = over;
    moves_before = moves;
}

std::string status_text() { return shown_text; }

Widget summary_dialog() { return summary; }

}  // namespace client
