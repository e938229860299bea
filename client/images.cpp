// The image records of the board's pictures, and the Xpm library's way of making a picture.
//
// Colours: a picture asks for its exact colours first and takes the nearest colour the
// colormap offers when an exact one cannot be had, so that small PseudoColor screens work.
#include "client/images.h"

#include <Xm/Xm.h>

namespace client {

// ---- image records ----
Pixmap pixmap_ball1, mask_ball1;
XpmAttributes attributes_ball1;
Pixmap pixmap_ball2, mask_ball2;
XpmAttributes attributes_ball2;
Pixmap pixmap_ball3, mask_ball3;
XpmAttributes attributes_ball3;
Pixmap pixmap_ball4, mask_ball4;
XpmAttributes attributes_ball4;
Pixmap pixmap_ball5, mask_ball5;
XpmAttributes attributes_ball5;
Pixmap pixmap_ball6, mask_ball6;
XpmAttributes attributes_ball6;
Pixmap pixmap_square, mask_square;
XpmAttributes attributes_square;
Pixmap pixmap_no0, mask_no0;
XpmAttributes attributes_no0;
Pixmap pixmap_no1, mask_no1;
XpmAttributes attributes_no1;
Pixmap pixmap_no2, mask_no2;
XpmAttributes attributes_no2;
Pixmap pixmap_no3, mask_no3;
XpmAttributes attributes_no3;
Pixmap pixmap_no4, mask_no4;
XpmAttributes attributes_no4;
Pixmap pixmap_no5, mask_no5;
XpmAttributes attributes_no5;
Pixmap pixmap_no6, mask_no6;
XpmAttributes attributes_no6;
Pixmap pixmap_no7, mask_no7;
XpmAttributes attributes_no7;
Pixmap pixmap_no8, mask_no8;
XpmAttributes attributes_no8;
Pixmap pixmap_no9, mask_no9;
XpmAttributes attributes_no9;
Pixmap pixmap_no10, mask_no10;
XpmAttributes attributes_no10;
Pixmap pixmap_no11, mask_no11;
XpmAttributes attributes_no11;
Pixmap pixmap_no12, mask_no12;
XpmAttributes attributes_no12;
Pixmap pixmap_no13, mask_no13;
XpmAttributes attributes_no13;
Pixmap pixmap_no14, mask_no14;
XpmAttributes attributes_no14;
Pixmap pixmap_no15, mask_no15;
XpmAttributes attributes_no15;
Pixmap pixmap_no16, mask_no16;
XpmAttributes attributes_no16;
Pixmap pixmap_no17, mask_no17;
XpmAttributes attributes_no17;
Pixmap pixmap_no18, mask_no18;
XpmAttributes attributes_no18;
Pixmap pixmap_no19, mask_no19;
XpmAttributes attributes_no19;
Pixmap pixmap_no20, mask_no20;
XpmAttributes attributes_no20;
Pixmap pixmap_no21, mask_no21;
XpmAttributes attributes_no21;
Pixmap pixmap_no22, mask_no22;
XpmAttributes attributes_no22;
Pixmap pixmap_no23, mask_no23;
XpmAttributes attributes_no23;
Pixmap pixmap_no24, mask_no24;
XpmAttributes attributes_no24;
Pixmap pixmap_sym1, mask_sym1;
XpmAttributes attributes_sym1;
Pixmap pixmap_sym2, mask_sym2;
XpmAttributes attributes_sym2;
Pixmap pixmap_sym3, mask_sym3;
XpmAttributes attributes_sym3;
Pixmap pixmap_sym4, mask_sym4;
XpmAttributes attributes_sym4;
Pixmap pixmap_sym5, mask_sym5;
XpmAttributes attributes_sym5;
Pixmap pixmap_sym6, mask_sym6;
XpmAttributes attributes_sym6;
Pixmap pixmap_spot, mask_spot;
XpmAttributes attributes_spot;

// ---- indexed views ----

const ImageRecord ball_images[7] = {
    {},
    {"ball1", ball1, &pixmap_ball1, &mask_ball1, &attributes_ball1},
    {"ball2", ball2, &pixmap_ball2, &mask_ball2, &attributes_ball2},
    {"ball3", ball3, &pixmap_ball3, &mask_ball3, &attributes_ball3},
    {"ball4", ball4, &pixmap_ball4, &mask_ball4, &attributes_ball4},
    {"ball5", ball5, &pixmap_ball5, &mask_ball5, &attributes_ball5},
    {"ball6", ball6, &pixmap_ball6, &mask_ball6, &attributes_ball6},
};

const ImageRecord square_image = {"square", square, &pixmap_square, &mask_square, &attributes_square};

const ImageRecord number_images[kMaxStepNumber + 1] = {
    {"no0", no0, &pixmap_no0, &mask_no0, &attributes_no0},
    {"no1", no1, &pixmap_no1, &mask_no1, &attributes_no1},
    {"no2", no2, &pixmap_no2, &mask_no2, &attributes_no2},
    {"no3", no3, &pixmap_no3, &mask_no3, &attributes_no3},
    {"no4", no4, &pixmap_no4, &mask_no4, &attributes_no4},
    {"no5", no5, &pixmap_no5, &mask_no5, &attributes_no5},
    {"no6", no6, &pixmap_no6, &mask_no6, &attributes_no6},
    {"no7", no7, &pixmap_no7, &mask_no7, &attributes_no7},
    {"no8", no8, &pixmap_no8, &mask_no8, &attributes_no8},
    {"no9", no9, &pixmap_no9, &mask_no9, &attributes_no9},
    {"no10", no10, &pixmap_no10, &mask_no10, &attributes_no10},
    {"no11", no11, &pixmap_no11, &mask_no11, &attributes_no11},
    {"no12", no12, &pixmap_no12, &mask_no12, &attributes_no12},
    {"no13", no13, &pixmap_no13, &mask_no13, &attributes_no13},
    {"no14", no14, &pixmap_no14, &mask_no14, &attributes_no14},
    {"no15", no15, &pixmap_no15, &mask_no15, &attributes_no15},
    {"no16", no16, &pixmap_no16, &mask_no16, &attributes_no16},
    {"no17", no17, &pixmap_no17, &mask_no17, &attributes_no17},
    {"no18", no18, &pixmap_no18, &mask_no18, &attributes_no18},
    {"no19", no19, &pixmap_no19, &mask_no19, &attributes_no19},
    {"no20", no20, &pixmap_no20, &mask_no20, &attributes_no20},
    {"no21", no21, &pixmap_no21, &mask_no21, &attributes_no21},
    {"no22", no22, &pixmap_no22, &mask_no22, &attributes_no22},
    {"no23", no23, &pixmap_no23, &mask_no23, &attributes_no23},
    {"no24", no24, &pixmap_no24, &mask_no24, &attributes_no24},
};

const ImageRecord turn_images[7] = {
    {},
    {"sym1", sym1, &pixmap_sym1, &mask_sym1, &attributes_sym1},
    {"sym2", sym2, &pixmap_sym2, &mask_sym2, &attributes_sym2},
    {"sym3", sym3, &pixmap_sym3, &mask_sym3, &attributes_sym3},
    {"sym4", sym4, &pixmap_sym4, &mask_sym4, &attributes_sym4},
    {"sym5", sym5, &pixmap_sym5, &mask_sym5, &attributes_sym5},
    {"sym6", sym6, &pixmap_sym6, &mask_sym6, &attributes_sym6},
};

const ImageRecord spot_image = {"spot", spot, &pixmap_spot, &mask_spot, &attributes_spot};

namespace {

Pixmap pixmap_ring, mask_ring, pixmap_cursor, mask_cursor;
XpmAttributes attributes_ring, attributes_cursor;

}  // namespace

const ImageRecord ring_image = {"ring", nullptr, &pixmap_ring, &mask_ring, &attributes_ring};
const ImageRecord cursor_image = {"cursor", nullptr, &pixmap_cursor, &mask_cursor,
                                  &attributes_cursor};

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

const std::vector<const ImageRecord *> &picture_records()
{
    static const std::vector<const ImageRecord *> records = [] {
        std::vector<const ImageRecord *> all;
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
