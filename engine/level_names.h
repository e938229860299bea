// The levels' names as people type them: the desktop game's options and resources, the
// terminal client's --bot and the match program's players all read and write these words.
#pragma once

#include <string>

#include "engine/engine.h"

namespace engine {

// "easy", "medium", "hard" or "expert", in any case, blanks around allowed; false for anything else,
// and level is left alone.
bool parse_level(const std::string &text, Level &level);
const char *level_name(Level level);

// Every level, easiest first: Level(0) to Level(level_count() - 1). Whoever offers a choice of
// levels (the Players dialog, a saved game's reader) walks these, so a new level reaches them.
int level_count();
// The levels' names for a message: "easy, medium, hard and expert".
std::string level_list_text();

}  // namespace engine
