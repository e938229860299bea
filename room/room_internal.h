// What the room model's two source files share (room.cpp: intents and time; room_lines.cpp:
// server lines): notices made the one way.
#pragma once

#include "protocol/replies.h"
#include "room/room.h"

namespace room::internal {

inline Notice notice(Kind kind)
{
    Notice n;
    n.kind = kind;
    return n;
}

// A server line not acted on as it is, with its code and text.
inline Notice not_acted_on(Kind kind, const protocol::Reply &reply, Ignored why = Ignored::kNone)
{
    Notice n = notice(kind);
    n.code = reply.code;
    n.ignored = why;
    n.text = reply.text;
    return n;
}

}  // namespace room::internal
