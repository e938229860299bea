// Turn state, the path and its marks (see turn.h).
#include "client/turn.h"

#include "client/draw.h"
#include "client/images.h"

int table[rules::kCells];
int current_player_no = 1;
int local_player_no = 1;
int total_no_of_player;
int win[rules::kSeats + 1];
int move_step[kPathEntries][2];
int current_step;

void erase_marks(Widget w)
{
    // Entries count from 1, and the second bound ends the loop at entry 29, the last of move_step,
    // even if current_step were larger.
    for (int i = 1; i <= current_step && i <= kMaxPathCells; ++i)
        remove_square(w, move_step[i][0], move_step[i][1]);
}

void show_turn_picture(Widget w, int seat)
{
    // current_player_no can be -1 or 0 when no seat is to move; such a value must not index
    // turn_images.
    if (seat < 1 || seat > rules::kSeats)
        return;  /* no seat, no picture */
    const ImageRecord &picture = turn_images[seat];
    put_pixmap_from_pixmap(w, *picture.pixmap, *picture.mask, picture.attributes, kTurnPictureX,
                           kTurnPictureY);
}
