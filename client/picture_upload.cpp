// The board's pictures from the art library to the server's pixmaps (see picture_upload.h).
#include "client/picture_upload.h"

#include <X11/Xutil.h>
#include <X11/xpm.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <system_error>
#include <utility>

#include "art/pictures.h"
#include "client/images.h"
#include "client/shell.h"

namespace client {

namespace {

// ---- on any thread ----

// One channel of 0xRRGGBB (shift 16, 8 or 0) into the bits of a visual's mask.
uint32_t channel(uint32_t rgb, int shift, unsigned long mask)
{
    // A mask of 0 has no lowest set bit, and __builtin_ctzl is undefined for 0, so such a channel
    // adds nothing to the pixel.
    if (mask == 0)
        return 0;
    const int low = __builtin_ctzl(mask);
    const int bits = __builtin_popcountl(mask);
    uint32_t value = (rgb >> shift) & 0xff;
    // The 8-bit value is fitted to the mask's width, then moved to its place. With mask 0xf800
    // (low 11, bits 5) 0xff becomes 0x1f and then 0xf800; with a 10-bit mask 0xff becomes 0x3fc,
    // the two lowest bits staying 0.
    value = bits <= 8 ? value >> (8 - bits) : value << (bits - 8);
    return static_cast<uint32_t>((static_cast<unsigned long>(value) << low) & mask);
}

// Gives one of two forms: palette and entries for the Xpm library, or finished 32-bit pixels with
// an optional mask. install_pictures tells them apart by the palette, which therefore has to stay
// empty in the direct form.
PreparedPicture prepared(const art::Canvas &canvas, const PixelFormat &format)
{
    PreparedPicture p;
    p.width = canvas.width();
    p.height = canvas.height();
    if (!format.direct) {
        p.palette = canvas.palette();
        p.entries = canvas.pixels();
        return p;
    }
    // A picture has a few dozen palette entries: each is turned into a pixel once.
    const std::vector<std::string> &palette = canvas.palette();
    std::vector<uint32_t> pixel_of(palette.size(), 0);
    // Kept apart from pixel_of because a transparent entry also has pixel 0, which may be a real
    // colour such as black.
    std::vector<bool> drawn(palette.size(), true);
    for (size_t i = 0; i < palette.size(); ++i) {
        if (palette[i] == art::kNone) {
            drawn[i] = false;
            continue;
        }
        // The first character is skipped and the rest read as hexadecimal: "#ff8000" gives
        // 0xff8000.
        const auto rgb = static_cast<uint32_t>(std::strtoul(palette[i].c_str() + 1, nullptr, 16));
        pixel_of[i] = channel(rgb, 16, format.red_mask) | channel(rgb, 8, format.green_mask) |
                      channel(rgb, 0, format.blue_mask);
    }
    const std::vector<uint8_t> &entries = canvas.pixels();
    p.pixels.resize(entries.size());
    bool transparent = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Entries index both tables directly, so each must be smaller than the palette's size.
        p.pixels[i] = pixel_of[entries[i]];
        transparent = transparent || !drawn[entries[i]];
    }
    // What counts is a transparent entry in use, not one merely listed in the palette. Without one
    // the mask stays empty, and make_direct then makes no mask pixmap.
    if (transparent) {
        // Each mask row fills whole bytes, lowest bit leftmost: a picture 10 wide takes 2 bytes a
        // row, and x = 9 is bit 1 of the second. make_direct describes the same layout to Xlib, so
        // the two must change together.
        const int row_bytes = (p.width + 7) / 8;
        p.mask.assign(static_cast<size_t>(row_bytes) * p.height, 0);
        for (int y = 0; y < p.height; ++y) {
            const uint8_t *row = entries.data() + static_cast<size_t>(y) * p.width;
            uint8_t *bits = p.mask.data() + static_cast<size_t>(y) * row_bytes;
            for (int x = 0; x < p.width; ++x)
                if (drawn[row[x]])
                    bits[x / 8] |= static_cast<uint8_t>(1u << (x % 8));
        }
    }
    return p;
}

// Every picture but the background, in the records' order.
std::vector<PreparedPicture> prepare_small_pictures(double scale, const PixelFormat &format)
{
    // install_pictures pairs these with picture_records() by position and checks only the total,
    // so a changed order here would put pictures into the wrong records without any error.
    std::vector<PreparedPicture> pictures;
    for (int seat = 1; seat <= art::kSeats; ++seat)
        pictures.push_back(prepared(art::make_piece(seat, scale), format));
    pictures.push_back(prepared(art::make_square(scale), format));
    for (int n = 0; n <= art::kMaxStepNumber; ++n)
        pictures.push_back(prepared(art::make_number(n, scale), format));
    for (int seat = 1; seat <= art::kSeats; ++seat)
        pictures.push_back(prepared(art::make_turn_picture(seat, scale), format));
    pictures.push_back(prepared(art::make_spot(scale), format));
    pictures.push_back(prepared(art::make_ring(scale), format));
    pictures.push_back(prepared(art::make_cursor(scale), format));
    return pictures;
}

// ---- on the toolkit's thread ----

struct Made {
    Pixmap pixmap = None, mask = None;
};

// An image whose data the caller keeps: it is taken away again before the image is destroyed.
void put_image(Display *display, Drawable to, GC gc, XImage *image, int width, int height)
{
    if (image == nullptr)
        return;
    XPutImage(display, to, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    // XDestroyImage would otherwise free the data too, and that memory belongs to a vector in the
    // PreparedPicture.
    image->data = nullptr;
    XDestroyImage(image);
}

// Needs a picture prepared with a direct format: it reads p.pixels as 32-bit values, with rows of
// width * 4 bytes and no padding.
Made make_direct(Display *display, Visual *visual, int depth, const PreparedPicture &p)
{
    Made made;
    const Window root = DefaultRootWindow(display);
    const auto w = static_cast<unsigned>(p.width), h = static_cast<unsigned>(p.height);
    made.pixmap = XCreatePixmap(display, root, w, h, static_cast<unsigned>(depth));
    XImage *image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                 reinterpret_cast<char *>(const_cast<uint32_t *>(p.pixels.data())),
                                 w, h, 32, p.width * 4);
    if (image) {
        // The pixels are in this machine's byte order; Xlib reorders them for the server.
        image->byte_order = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst;
        GC gc = XCreateGC(display, made.pixmap, 0, nullptr);
        put_image(display, made.pixmap, gc, image, p.width, p.height);
        XFreeGC(display, gc);
    }
    if (!p.mask.empty()) {
        made.mask = XCreatePixmap(display, root, w, h, 1);
        XImage *bits = XCreateImage(display, visual, 1, XYBitmap, 0,
                                    reinterpret_cast<char *>(const_cast<uint8_t *>(p.mask.data())),
                                    w, h, 8, (p.width + 7) / 8);
        if (bits) {
            // Matches the packing in prepared(), where x = 0 is the lowest bit of a row's first
            // byte; the other order would mirror every group of eight pixels.
            bits->bitmap_bit_order = LSBFirst;
            bits->byte_order = LSBFirst;
            // An XYBitmap image draws its 1 bits in the foreground and its 0 bits in the
            // background. A new GC has these as 0 and 1, which would turn the mask inside out.
            XGCValues values;
            values.foreground = 1;
            values.background = 0;
            GC gc = XCreateGC(display, made.mask, GCForeground | GCBackground, &values);
            put_image(display, made.mask, gc, bits, p.width, p.height);
            XFreeGC(display, gc);
        }
    }
    return made;
}

// Through the Xpm library, as the built-in pictures were made, from the picture's palette.
Made make_through_xpm(Display *display, Widget board, const PreparedPicture &p)
{
    std::vector<std::string> codes(p.palette.size());
    std::vector<std::string> colours = p.palette;
    std::vector<XpmColor> table(p.palette.size());
    for (size_t i = 0; i < p.palette.size(); ++i) {
        char code[24];
        // Two hexadecimal digits name each colour, as the 2 characters per pixel given in xpm
        // below require: entry 10 is "0a", and 255, the highest a byte entry can reach, is "ff".
        std::snprintf(code, sizeof code, "%02zx", i);
        codes[i] = code;
        table[i] = {};
        // The table only points into codes and colours, so both have their full size before the
        // loop and must outlive the call that makes the picture.
        table[i].string = codes[i].data();
        table[i].c_color = colours[i].data();
    }
    std::vector<unsigned> data(p.entries.begin(), p.entries.end());
    XpmImage xpm = {static_cast<unsigned>(p.width), static_cast<unsigned>(p.height), 2,
                    static_cast<unsigned>(table.size()), table.data(), data.data()};
    Made made;
    XpmAttributes attributes = board_picture_attributes(board);
    const int status =
        create_picture_from_image(display, &xpm, &made.pixmap, &made.mask, &attributes);
    if (!picture_created(status, made.pixmap)) {
        std::fprintf(stderr, "starhop: the Xpm library could not make a picture (status %d)\n",
                     status);
        // An empty pixmap is how install_pictures learns that this picture failed.
        made = {};
    }
    return made;
}

void free_made(Display *display, const Made &made)
{
    if (made.pixmap != None)
        XFreePixmap(display, made.pixmap);
    if (made.mask != None)
        XFreePixmap(display, made.mask);
}

// The records' pictures and their sizes as they will be.
void put_record(Display *display, ImageRecord &record, const Made &made, int width, int height)
{
    // A record owns its pixmaps: the old ones are freed here and the new ones become the record's,
    // so no two records may share one.
    free_made(display, {record.pixmap, record.mask});
    record.pixmap = made.pixmap;
    record.mask = made.mask;
    record.attributes = {};
    record.attributes.valuemask = XpmSize;
    record.attributes.width = static_cast<unsigned>(width);
    record.attributes.height = static_cast<unsigned>(height);
}

}  // namespace

PixelFormat pixel_format(Display *display)
{
    PixelFormat format;
    const int screen = DefaultScreen(display);
    Visual *visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    int bits_per_pixel = 0, count = 0;
    // Depth is not the storage size: a screen of depth 24 commonly keeps each pixel in 32 bits,
    // and only this list tells.
    if (XPixmapFormatValues *formats = XListPixmapFormats(display, &count)) {
        for (int i = 0; i < count; ++i)
            if (formats[i].depth == depth)
                bits_per_pixel = formats[i].bits_per_pixel;
        XFree(formats);
    }
    // prepared() writes whole uint32_t pixels and composes them from the masks, which fits only
    // this kind of visual; others go through the Xpm library.
    if (visual->c_class == TrueColor && bits_per_pixel == 32) {
        format.direct = true;
        format.red_mask = visual->red_mask;
        format.green_mask = visual->green_mask;
        format.blue_mask = visual->blue_mask;
    }
    return format;
}

PreparedSet prepare_pictures(double scale, const PixelFormat &format)
{
    PreparedSet set;
    // The scale as clamped is kept in the set, and both threads draw with that same value.
    set.scale = art::clamp_scale(scale);
    // The board is most of the work: the small pictures are drawn meanwhile, on a thread of
    // their own where one can be had.
    std::future<std::vector<PreparedPicture>> small;
    try {
        small = std::async(std::launch::async, prepare_small_pictures, set.scale, format);
    } catch (const std::system_error &) {
        // No thread could be started: the small pictures are then drawn on this thread, when get()
        // is called below.
        small = std::async(std::launch::deferred, prepare_small_pictures, set.scale, format);
    }
    // The background has to be first: install_pictures takes picture 0 for it and gives picture i
    // + 1 to record i.
    set.pictures.push_back(prepared(art::make_background(set.scale), format));
    for (PreparedPicture &p : small.get())
        set.pictures.push_back(std::move(p));
    return set;
}

// Makes every picture before it touches a record, so a false return leaves the board and its
// records as they were.
bool install_pictures(Widget board, const PreparedSet &set)
{
    const std::vector<ImageRecord *> &records = picture_records();
    if (set.pictures.size() != records.size() + 1)
        return false;
    Display *display = XtDisplay(board);
    const int screen = DefaultScreen(display);
    Visual *visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);

    std::vector<Made> made;
    for (const PreparedPicture &p : set.pictures) {
        made.push_back(!p.palette.empty() ? make_through_xpm(display, board, p)
                                         : make_direct(display, visual, depth, p));
        if (made.back().pixmap == None) {
            // The failed picture is in the list as well; free_made passes over its None.
            for (const Made &m : made)
                free_made(display, m);
            return false;
        }
    }

    const PreparedPicture &ground = set.pictures[0];
    // whole_screen gets a copy of its own, since put_record frees each record's pixmap separately
    // when the next set is installed.
    const Pixmap backing = XCreatePixmap(display, DefaultRootWindow(display),
                                         static_cast<unsigned>(ground.width),
                                         static_cast<unsigned>(ground.height),
                                         static_cast<unsigned>(depth));
    GC gc = XCreateGC(display, backing, 0, nullptr);
    XCopyArea(display, made[0].pixmap, backing, gc, 0, 0, static_cast<unsigned>(ground.width),
              static_cast<unsigned>(ground.height), 0, 0);
    XFreeGC(display, gc);
    // The board window shows the new background before the old one goes.
    Arg arg;
    XtSetArg(arg, XmNbackgroundPixmap, made[0].pixmap);
    XtSetValues(board, &arg, 1);

    put_record(display, original_background, made[0], ground.width, ground.height);
    put_record(display, whole_screen, {backing, None}, ground.width, ground.height);
    for (size_t i = 0; i < records.size(); ++i)
        put_record(display, *records[i], made[i + 1], set.pictures[i + 1].width,
                   set.pictures[i + 1].height);
    return true;
}

}  // namespace client
