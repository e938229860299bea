// Logging in, forming rounds and playing moves for the bench and its tests.
#include "bench/support.h"

#include "protocol/replies.h"
#include "protocol/requests.h"
#include "rules/rules.h"

namespace bench {

// Drives line clients through a round in lockstep and compares each reply with the one the rules
// predict. login() yields the slot numbers that form_round() needs, and the round number from
// form_round() goes on every move that play_moves() sends. Members and slots are parallel lists in
// seat order, and rules::seats_in_play() turns a position in them into a seat number. Replies are
// read strictly in sequence, so a line left unread by one step makes a later step fail.
bool send_line(LineClient &client, const std::string &line, int timeout_ms)
{
    return client.send(line + "\n", timeout_ms);
}

int login(LineClient &client, const std::string &name, const std::string &host, int timeout_ms)
{
    if (!send_line(client, protocol::login_line(name, host), timeout_ms))
        return -1;
    std::string line;
    if (client.read_line(line, timeout_ms) != LineClient::Got::line)
        return -1;
    // A reply with another code, or one that cannot be read, gives -1 just as a failed send or
    // read does.
    const protocol::Reply reply = protocol::read_reply(line);
    return reply.code == protocol::kUserCount && reply.readable ? reply.slot : -1;
}

// ---- rounds ----

int form_round(const std::vector<LineClient *> &members, const std::vector<int> &slots,
               int timeout_ms, std::string *why)
{
    std::string got;
    // Each failure leaves through here, so 0 always means that no round was formed; why may be
    // null.
    auto fail = [&](const std::string &what) {
        if (why)
            *why = what;
        return 0;
    };
    int players = static_cast<int>(members.size());
    int seats[rules::kSeats];
    if (rules::seats_in_play(players, seats) == 0 || slots.size() != members.size())
        return fail("no seat list for " + std::to_string(players) + " players");
    if (!send_line(*members[0], protocol::create_round_line(slots)))
        return fail("1030 could not be sent");
    int round = 0;
    // Starts at 1 because member 0 does the inviting and gets no invitation to answer.
    for (int i = 1; i < players; ++i) {
        std::string line;
        protocol::Reply reply;
        if (members[i]->read_line(line, timeout_ms) == LineClient::Got::line)
            reply = protocol::read_reply(line);
        if (reply.code != protocol::kInvitation || !reply.readable)
            return fail("member " + std::to_string(i) + " got no 0030 but '" + line + "'");
        round = reply.invitation.round;
        if (!send_line(*members[i], protocol::answer_line(round, slots[static_cast<size_t>(i)], true)))
            return fail("1040 could not be sent");
    }
    // Starts are read only once every acceptance has been sent, this time from member 0 as well.
    for (int i = 0; i < players; ++i) {
        std::string line;
        protocol::Reply reply;
        if (members[i]->read_line(line, timeout_ms) == LineClient::Got::line)
            reply = protocol::read_reply(line);
        if (reply.code != protocol::kRoundStart)
            return fail("member " + std::to_string(i) + " got no 0040 but '" + line + "'");
        round = reply.round;
        if (!reply.readable || reply.players != players || reply.seat != seats[i])
            return fail("member " + std::to_string(i) + " got '" + line + "'");
        // A member that opted in to the extension gets its seat's token in between.
        if (members[i]->read_line(line, timeout_ms) != LineClient::Got::line)
            return fail("member " + std::to_string(i) + " got no 00501");
        reply = protocol::read_reply(line);
        if (reply.code == protocol::kSeatToken &&
            (!reply.readable || reply.extension.round != round || reply.extension.seat != seats[i]))
            return fail("member " + std::to_string(i) + " got '" + line + "'");
        // The line just read is either the token or already the turn. Without a token it is kept
        // as the turn, since another read would wait for a line that is not due. A failed read
        // clears got, which otherwise could still hold the previous member's 00501 and pass the
        // check.
        if (reply.code != protocol::kSeatToken)
            got = line;
        else if (members[i]->read_line(got, timeout_ms) != LineClient::Got::line)
            got.clear();
        if (got != "00501")
            return fail("member " + std::to_string(i) + " got no 00501 but '" + got + "'");
    }
    return round;
}

// mover and why must not be null here. On failure *mover still points at the member whose move
// failed; on success it is ready for a further call in the same round.
bool play_moves(const std::vector<LineClient *> &members, int round, int moves, int timeout_ms,
                size_t *mover, std::string *why, const std::string &every_text)
{
    const int players = static_cast<int>(members.size());
    int seats[rules::kSeats];
    if (rules::seats_in_play(players, seats) == 0)
        return false;
    // All zero, as each move is reported with result false: no seat ever drops out of the turn
    // order.
    const int nobody_finished[rules::kSeats + 1] = {};
    for (int m = 0; m < moves; ++m) {
        size_t who = *mover % members.size();
        int seat = seats[who];
        // Move 0 by seat 1 becomes "m0s1", so within one call a late or repeated line cannot pass
        // for the current move.
        std::string text =
            every_text.empty() ? "m" + std::to_string(m) + "s" + std::to_string(seat) : every_text;
        std::string got, where = "move " + std::to_string(m) + " of seat " + std::to_string(seat);
        if (!send_line(*members[who], protocol::move_line(round, text)) ||
            !send_line(*members[who], protocol::turn_result_line(round, seat, false))) {
            *why = where + ": the mover could not send";
            return false;
        }
        for (size_t i = 0; i < members.size(); ++i) {
            if (i == who)
                continue;
            if (!members[i]->expect("0060" + text, timeout_ms, &got) ||
                !members[i]->expect("", timeout_ms, &got)) {
                *why = where + ": seat " + std::to_string(seats[i]) + " got '" + got + "'";
                return false;
            }
        }
        std::string turn =
            "0050" + std::to_string(rules::next_player_no(players, seat, nobody_finished));
        // The mover is included here. It was skipped above, so an echo of its own move would show
        // up now in place of the turn.
        for (size_t i = 0; i < members.size(); ++i)
            if (!members[i]->expect(turn, timeout_ms, &got)) {
                *why = where + ": seat " + std::to_string(seats[i]) + " got '" + got +
                       "' instead of " + turn;
                return false;
            }
        *mover = (who + 1) % members.size();
    }
    return true;
}

}  // namespace bench
