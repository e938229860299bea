// Rooms brought into the states of the protocol's extension by the server lines a server with
// the extension sends: opted in, seated with a token, and back on a new connection waiting for
// the round's state. Shared by the room's tests of the extension and of the state replay.
#pragma once

#include <string>
#include <vector>

#include "room/room.h"
#include "testkit/server_lines.h"

namespace room_test {

const std::string kToken = "0123456789abcdef0123456789abcdef";

// Every line in turn; what they did, all together.
inline room::Output feed(room::Room &room, const std::vector<std::string> &lines)
{
    room::Output all;
    for (const std::string &line : lines) {
        const room::Output out = room.on_server_line(line);
        all.sends.insert(all.sends.end(), out.sends.begin(), out.sends.end());
        all.notices.insert(all.notices.end(), out.notices.begin(), out.notices.end());
    }
    return all;
}

// bob, opted in at slot 2 on a server with a grace of 120 s.
inline room::Room opted_in_bob()
{
    room::Room bob("bob", "h");
    bob.use_extension();
    feed(bob, {"0010002  2", testkit::opted_in(120, 0), "0010002  2"});
    return bob;
}

// bob at seat 4 of ann's (slot 1) two-player round 1, with its token; seat `turn` to move.
inline room::Room seated_bob(int turn = 1)
{
    room::Room bob = opted_in_bob();
    feed(bob, {"0030  1(  1  )ann@h,(  2  )bob@h,"});
    bob.accept(1);
    feed(bob, {"0040  124", testkit::seat_token(1, 4, kToken), "0050" + std::to_string(turn)});
    return bob;
}

// seated_bob() whose connection was lost at 1000 ms and made again: logged in as slot 3 and
// opted in, its 1110 sent; the round's state is what comes next.
inline room::Room bob_back_for_the_state(int turn = 1)
{
    room::Room bob = seated_bob(turn);
    bob.connection_lost(1000);
    bob.tick(1000);
    bob.reconnected();
    feed(bob, {"0010002  3", testkit::opted_in(120, 0), "0010002  3"});
    return bob;
}

// The two seats of round 1 as its state lists them, bob at slot 3.
inline std::vector<testkit::StateSeat> two_seats(const char *ann = "playing",
                                                 const char *bob = "playing")
{
    return {{1, ann, std::string(ann) == "playing" ? 1 : 0, "ann@h"},
            {4, bob, std::string(bob) == "playing" ? 3 : 0, "bob@h"}};
}

}  // namespace room_test
