// libFuzzer target: arbitrary bytes as a login line and as every request, through the parsers
// and the reply texts built from what they read. Sanitizers catch any read or write outside.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "protocol/extension.h"
#include "protocol/replies.h"
#include "protocol/requests.h"
#include "rules/rules.h"
#include "server/lineio.h"

using namespace starhopd;

using namespace protocol;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The server hands parsers at most one line of kLineSize - 1 bytes, terminated.
    char line[kLineSize];
    const int n = static_cast<int>(size < kLineSize - 1 ? size : kLineSize - 1);
    std::memcpy(line, data, static_cast<size_t>(n));
    line[n] = '\0';

    LoginLine login;
    parse_login(line, n, &login);
    char text[kLineSize];
    char reply[kLineSize];
    format_0020(text, signal_code(line), true, login.name, login.host);
    compose_reply(reply, code_text(kUserEntry), text);
    format_0035(text, login.name, login.host);

    char list[kLineSize] = "";
    for (int k = 0; k < rules::kSeats; ++k)
        append_0030_entry(list, request_listed_slot(line, n, k), login.name, login.host);
    format_0030(text, request_round(line, n), list);
    compose_reply(reply, code_text(kInvitation), text);

    format_0040(text, request_round(line, n), request_player_count(line, n), request_seat(line, n));
    format_0050(text, request_result(line, n));
    format_0080(text, request_leave_seat(line, n));
    format_0010(text, request_round(line, n), signal_code(line));
    (void)request_accepts(line, n);

    const char *move = nullptr;
    const int moved = request_move_text(line, n, &move);
    format_0060(text, move, moved);
    compose_reply(reply, code_text(kMoveRelayed), text);

    // The extension's requests, and its reply texts from what they read.
    (void)read_opt_in(line, n);
    (void)read_bare(line, n);
    char token[kTokenSize] = "";
    if (read_rejoin(line, n, token))
        format_seat_token(text, request_round(line, n), request_seat(line, n), token);
    int round = 0;
    if (read_watch(line, n, round))
        format_state_begins(text, round, request_player_count(line, n), 0, 0, moved);
    format_state_seat(text, request_round(line, n), request_seat(line, n), SeatState::kAway,
                      request_listed_slot(line, n, 0), login.name);
    format_state_move(text, request_round(line, n), request_seat(line, n), move, moved);
    compose_reply(reply, code_text(kStateMove), text);
    // And every line as a client reads one.
    (void)read_reply(std::string(line, static_cast<size_t>(n)));
    return 0;
}
