// What the tests of the terminal client's words share: sessions fed lines typed and received,
// brought into a state by testkit/server_lines.h, and transcripts of steps compared word for
// word.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "terminal/board_view.h"
#include "terminal/text_session.h"
#include "testkit/server_lines.h"

namespace session_test {

using terminal::Effects;
using terminal::Session;

inline Effects feed_server(Session &session, const std::string &line)
{
    Effects out;
    session.on_server_line(line, out);
    return out;
}

inline Effects feed_user(Session &session, const std::string &line)
{
    Effects out;
    session.on_user_line(line, out);
    return out;
}

inline std::string sends(const Effects &out)
{
    std::string all;
    for (const std::string &line : out.sends)
        all += line + "|";
    return all;
}

// A session logged in as slot 2, seated at `seat` of a round 1 of `count` players.
inline Session playing(int count, int seat, int turn)
{
    Session session("ann", "127.0.0.1");
    for (const std::string &line : testkit::seated_in_round(count, seat, turn))
        feed_server(session, line);
    return session;
}

// The answer to who: these slots on line, all ready.
inline void list_users(Session &session, std::initializer_list<int> slots)
{
    for (const std::string &line : testkit::who_answer(slots))
        feed_server(session, line);
}

// One line typed ('<') or received ('>'), or what became of the connection at the time `line`
// gives in milliseconds ('!' lost, 't' a tick, 'c' a new one made, 'x' a new one failed); the
// text it shows (the board picture as "[board]") and the request lines it sends, each
// followed by '|'.
struct Step {
    char from;
    std::string line;
    std::string shown;
    std::string sent;
};

inline void play_steps(Session &session, const char *user, const std::vector<Step> &steps)
{
    for (const Step &step : steps) {
        Effects out;
        const long long ms = step.from == '<' || step.from == '>' ? 0 : std::stoll(step.line);
        switch (step.from) {
        case '<': session.on_user_line(step.line, out); break;
        case '>': session.on_server_line(step.line, out); break;
        case '!': session.connection_lost(ms, out); break;
        case 't': session.tick(ms, out); break;
        case 'c': session.reconnected(out); break;
        case 'x': session.connect_failed(ms, out); break;
        default: ADD_FAILURE() << "no such step: " << step.from; break;
        }
        std::string shown = out.shown;
        const std::string board = terminal::board_picture(session.view());
        for (std::size_t at; (at = shown.find(board)) != std::string::npos;)
            shown.replace(at, board.size(), "[board]\n");
        if (out.connect)
            shown += "(connect)\n";
        EXPECT_EQ(shown, step.shown) << user << " after " << step.from << " " << step.line;
        EXPECT_EQ(sends(out), step.sent) << user << " after " << step.from << " " << step.line;
    }
}

inline void play_transcript(const char *user, const std::vector<Step> &steps)
{
    Session session(user, "127.0.0.1");
    play_steps(session, user, steps);
}

}  // namespace session_test
