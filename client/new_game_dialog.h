// The New Game dialog: the number of players typed into its field (only the number at the
// start counts, play/dialog_text.h), with the count last used as the default. A count that
// gives no game leaves the game on the board and the dialog up, saying which counts exist;
// choosing New Game while moves are not saved asks first (abandon_question.h). The
// dialog, its field and its callbacks are declared in shell.h; this is the count it offers.
#pragma once

namespace client {

// The count the dialog offers: the last one that started a game, first the playerCount
// resource's.
int default_player_count();
void set_default_player_count(int count);

}  // namespace client
