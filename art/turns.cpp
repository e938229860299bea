// The six turn pictures, one per seat, shown at the top right while that seat is to move.
//
// Each is 122 x 93 on a white ground inside a one-pixel black frame, in its own palette.
#include "pictures.h"

#include <cmath>

namespace {

Canvas turn_canvas(int seat, std::vector<std::string> palette)
{
    Canvas cv("sym" + std::to_string(seat), kTurnWidth, kTurnHeight, std::move(palette), "#ffffff");
    return cv;
}

void frame(Canvas &cv)
{
    auto black = cv.ink("#000000");
    cv.fill_rect(0, 0, kTurnWidth - 1, 0, black);
    cv.fill_rect(0, kTurnHeight - 1, kTurnWidth - 1, kTurnHeight - 1, black);
    cv.fill_rect(0, 0, 0, kTurnHeight - 1, black);
    cv.fill_rect(kTurnWidth - 1, 0, kTurnWidth - 1, kTurnHeight - 1, black);
}

Canvas dragon()
{
    Canvas cv = turn_canvas(1, {"#000000", "#bf0000", "#00bf00", "#0000bf", "#bf00bf", "#808080",
                                "#ff0000", "#00ff00", "#ffffff"});
    cv.fill_ellipse({61, 46}, 40, 22, 0, cv.ink("#ff0000"));
    frame(cv);
    return cv;
}

Canvas cloud()
{
    Canvas cv = turn_canvas(2, {"#000000", "#bf0000", "#0000bf", "#808080", "#0000ff", "#ffffff"});
    cv.fill_ellipse({61, 46}, 40, 22, 0, cv.ink("#0000ff"));
    frame(cv);
    return cv;
}

Canvas orchids()
{
    Canvas cv = turn_canvas(3, {"#000000", "#bf0000", "#00bf00", "#bf00bf", "#808080", "#00ff00",
                                "#ffff00", "#ff00ff", "#ffffff"});
    cv.fill_ellipse({61, 46}, 40, 22, 0, cv.ink("#ff00ff"));
    frame(cv);
    return cv;
}

Canvas mantis()
{
    Canvas cv = turn_canvas(4, {"#000000", "#bf0000", "#00bf00", "#808080", "#00ff00", "#ffff00",
                                "#ffffff"});
    cv.fill_ellipse({61, 46}, 40, 22, 0, cv.ink("#00ff00"));
    frame(cv);
    return cv;
}

Canvas tiger()
{
    Canvas cv = turn_canvas(5, {"#000000", "#bf0000", "#808080", "#ff0000", "#ffff00", "#ffffff"});
    cv.fill_ellipse({61, 46}, 40, 22, 0, cv.ink("#ffff00"));
    frame(cv);
    return cv;
}

Canvas peacock()
{
    Canvas cv = turn_canvas(6, {"#000000", "#bf0000", "#0000bf", "#00bfbf", "#808080", "#ff0000",
                                "#00ffff", "#ffffff"});
    cv.fill_ellipse({61, 46}, 40, 22, 0, cv.ink("#00ffff"));
    frame(cv);
    return cv;
}

}  // namespace

Canvas make_turn_picture(int seat)
{
    switch (seat) {
    case 1: return dragon();
    case 2: return cloud();
    case 3: return orchids();
    case 4: return mantis();
    case 5: return tiger();
    default: return peacock();
    }
}
