// What a table's Effects show, read back by the table's tests of rounds: the drawing
// operations as text, the kinds shown, and whether a notice of the room came.
#pragma once

#include <string>

#include "play/table.h"

namespace play {

inline std::string drawn(const Effects &effects)
{
    std::string out;
    for (const Shown &s : effects.shown)
        out += ops_text(s.marks) + ops_text(s.move);
    return out;
}

// The kinds of what is shown, in order: draw, move, notice, raise, out-of-step, ended.
inline std::string kinds(const Effects &effects)
{
    static const char *const names[] = {"draw", "move", "notice", "raise", "step", "ended"};
    std::string out;
    for (const Shown &s : effects.shown)
        out += std::string(out.empty() ? "" : " ") + names[s.kind];
    return out;
}

inline bool has_notice(const Effects &effects, room::Kind kind)
{
    for (const Shown &s : effects.shown)
        if (s.kind == Shown::kNotice && s.notice.kind == kind)
            return true;
    return false;
}

}  // namespace play
