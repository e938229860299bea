// The image records of the board's pictures, and the Xpm library's way of making a picture.
//
// Colours: a picture asks for its exact colours first and takes the nearest colour the
// colormap offers when an exact one cannot be had, so that small PseudoColor screens work.
#include "client/images.h"

#include <Xm/Xm.h>

namespace client {

// ---- the records ----

ImageRecord ball_images[7] = {
    {},
    {"ball1", ball1}, {"ball2", ball2}, {"ball3", ball3},
    {"ball4", ball4}, {"ball5", ball5}, {"ball6", ball6},
};

ImageRecord square_image = {"square", square};

ImageRecord number_images[kMaxStepNumber + 1] = {
    {"no0", no0},   {"no1", no1},   {"no2", no2},   {"no3", no3},   {"no4", no4},
    {"no5", no5},   {"no6", no6},   {"no7", no7},   {"no8", no8},   {"no9", no9},
    {"no10", no10}, {"no11", no11}, {"no12", no12}, {"no13", no13}, {"no14", no14},
    {"no15", no15}, {"no16", no16}, {"no17", no17}, {"no18", no18}, {"no19", no19},
    {"no20", no20}, {"no21", no21}, {"no22", no22}, {"no23", no23}, {"no24", no24},
};

ImageRecord turn_images[7] = {
    {},
    {"sym1", sym1}, {"sym2", sym2}, {"sym3", sym3},
    {"sym4", sym4}, {"sym5", sym5}, {"sym6", sym6},
};

ImageRecord spot_image = {"spot", spot};
ImageRecord ring_image = {"ring", nullptr};
ImageRecord cursor_image = {"cursor", nullptr};
ImageRecord original_background = {"original background", background_xpm};
ImageRecord whole_screen = {"whole screen", background_xpm};

// ---- creation ----

int create_picture(Display *display, const char *const *data, Pixmap *pixmap, Pixmap *mask,
                   XpmAttributes *attributes)
{
    attributes->valuemask |= XpmCloseness;
    attributes->closeness = kColourCloseness;
    // The library takes the data as non-const but only reads it.
    return XpmCreatePixmapFromData(display, DefaultRootWindow(display),
                                   const_cast<char **>(data), pixmap, mask, attributes);
}

bool picture_created(int status, Pixmap pixmap)
{
    return status >= XpmSuccess && pixmap != None;  /* XpmColorError still gives a pixmap */
}

int create_picture_from_image(Display *display, XpmImage *image, Pixmap *pixmap, Pixmap *mask,
                              XpmAttributes *attributes)
{
    attributes->valuemask |= XpmCloseness;
    attributes->closeness = kColourCloseness;
    return XpmCreatePixmapFromXpmImage(display, DefaultRootWindow(display), image, pixmap, mask,
                                       attributes);
}

XpmAttributes board_picture_attributes(Widget board)
{
    Display *display = XtDisplay(board);
    Colormap colormap = 0;
    int depth = 0;
    Arg args[2];
    XtSetArg(args[0], XmNcolormap, &colormap);
    XtSetArg(args[1], XmNdepth, &depth);
    XtGetValues(board, args, 2);
    XpmAttributes attributes = {};
    attributes.valuemask = XpmVisual | XpmColormap | XpmDepth;
    attributes.visual = DefaultVisual(display, DefaultScreen(display));
    attributes.colormap = colormap;
    attributes.depth = static_cast<unsigned int>(depth);
    return attributes;
}

const std::vector<ImageRecord *> &picture_records()
{
    static const std::vector<ImageRecord *> records = [] {
        std::vector<ImageRecord *> all;
        for (int seat = 1; seat <= 6; ++seat)
            all.push_back(&ball_images[seat]);
        all.push_back(&square_image);
        for (int n = 0; n <= kMaxStepNumber; ++n)
            all.push_back(&number_images[n]);
        for (int seat = 1; seat <= 6; ++seat)
            all.push_back(&turn_images[seat]);
        all.push_back(&spot_image);
        all.push_back(&ring_image);
        all.push_back(&cursor_image);
        return all;
    }();
    return records;
}

}  // namespace client
