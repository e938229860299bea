// A message for the player in a dialog of its own, titled with the program's name.
#pragma once

#include <string>

namespace client {

// Shows text in the message dialog (made on first use, then reused) with one OK button.
void show_message(const std::string &text);

}  // namespace client
