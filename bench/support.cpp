// Logging in, forming rounds and playing moves for the bench and its tests.
#include "bench/support.h"

#include "bench/protocol.h"

namespace bench {

int login(LineClient &client, const std::string &name, const std::string &host, int timeout_ms)
{
    if (!client.send(login_line(name, host), timeout_ms))
        return -1;
    std::string line;
    if (client.read_line(line, timeout_ms) != LineClient::Got::line || line.size() != 10 ||
        line.compare(0, 4, "0010") != 0)
        return -1;
    return field(line, 7, 3);
}

// ---- rounds ----

int form_round(const std::vector<LineClient *> &members, const std::vector<int> &slots,
               int timeout_ms, std::string *why)
{
    std::string got;
    auto fail = [&](const std::string &what) {
        if (why)
            *why = what;
        return 0;
    };
    int players = static_cast<int>(members.size());
    std::vector<int> seats = seat_list(players);
    if (seats.empty() || slots.size() != members.size())
        return fail("no seat list for " + std::to_string(players) + " players");
    if (!members[0]->send(create_round_line(players, slots)))
        return fail("1030 could not be sent");
    int round = 0;
    for (int i = 1; i < players; ++i) {
        std::string line;
        if (members[i]->read_line(line, timeout_ms) != LineClient::Got::line ||
            line.compare(0, 4, "0030") != 0)
            return fail("member " + std::to_string(i) + " got no 0030 but '" + line + "'");
        round = field(line, 4, 3);
        if (!members[i]->send(answer_line(round, true)))
            return fail("1040 could not be sent");
    }
    for (int i = 0; i < players; ++i) {
        std::string line;
        if (members[i]->read_line(line, timeout_ms) != LineClient::Got::line ||
            line.compare(0, 4, "0040") != 0)
            return fail("member " + std::to_string(i) + " got no 0040 but '" + line + "'");
        round = field(line, 4, 3);
        if (line.size() != 9 || field(line, 7, 1) != players ||
            field(line, 8, 1) != seats[static_cast<size_t>(i)])
            return fail("member " + std::to_string(i) + " got '" + line + "'");
        if (!members[i]->expect("00501", timeout_ms, &got))
            return fail("member " + std::to_string(i) + " got no 00501 but '" + got + "'");
    }
    return round;
}

bool play_moves(const std::vector<LineClient *> &members, int round, int moves, int timeout_ms,
                size_t *mover, std::string *why)
{
    std::vector<int> seats = seat_list(static_cast<int>(members.size()));
    if (seats.empty())
        return false;
    for (int m = 0; m < moves; ++m) {
        size_t who = *mover % members.size();
        int seat = seats[who];
        std::string text = "m" + std::to_string(m) + "s" + std::to_string(seat);
        std::string got, where = "move " + std::to_string(m) + " of seat " + std::to_string(seat);
        if (!members[who]->send(move_line(round, text)) ||
            !members[who]->send(turn_end_line(round, seat, 0))) {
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
        std::string turn = "0050" + std::to_string(next_seat(seats, seat));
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
