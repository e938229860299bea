// The board's pictures from the art library to the server's pixmaps (see picture_upload.h).
#include "client/picture_upload.h"

#include <X11/Xutil.h>
#include <X11/xpm.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <string>
#include <unordered_map>

#include "art/pictures.h"
#include "client/images.h"
#include "client/shell.h"

namespace client {

namespace {

// ---- on any thread ----

// One channel of 0xRRGGBB (shift 16, 8 or 0) into the bits of a visual's mask.
uint32_t channel(uint32_t rgb, int shift, unsigned long mask)
{
    if (mask == 0)
        return 0;
    const int low = __builtin_ctzl(mask);
    const int bits = __builtin_popcountl(mask);
    uint32_t value = (rgb >> shift) & 0xff;
    value = bits <= 8 ? value >> (8 - bits) : value << (bits - 8);
    return static_cast<uint32_t>((static_cast<unsigned long>(value) << low) & mask);
}

PreparedPicture prepared(imaging::Image &&image, const PixelFormat &format)
{
    PreparedPicture p;
    p.width = image.width;
    p.height = image.height;
    if (!format.direct) {
        p.image = std::move(image);
        return p;
    }
    std::unordered_map<uint32_t, uint32_t> pixel_of;  // a picture has a few dozen colours
    p.pixels.resize(image.rgb.size());
    for (size_t i = 0; i < image.rgb.size(); ++i) {
        const uint32_t rgb = image.rgb[i];
        auto found = pixel_of.find(rgb);
        if (found == pixel_of.end())
            found = pixel_of
                        .emplace(rgb, channel(rgb, 16, format.red_mask) |
                                          channel(rgb, 8, format.green_mask) |
                                          channel(rgb, 0, format.blue_mask))
                        .first;
        p.pixels[i] = found->second;
    }
    bool transparent = false;
    for (size_t i = 0; i < image.opaque.size() && !transparent; ++i)
        transparent = !image.opaque[i];
    if (transparent) {
        const int row_bytes = (p.width + 7) / 8;
        p.mask.assign(static_cast<size_t>(row_bytes) * p.height, 0);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (image.opaque[image.index(x, y)])
                    p.mask[static_cast<size_t>(y) * row_bytes + x / 8] |=
                        static_cast<uint8_t>(1u << (x % 8));
    }
    return p;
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
    image->data = nullptr;
    XDestroyImage(image);
}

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
            bits->bitmap_bit_order = LSBFirst;
            bits->byte_order = LSBFirst;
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

// Through the Xpm library, as the built-in pictures were made: its colour table from the
// picture's colours, "None" for transparent pixels.
Made make_through_xpm(Display *display, Widget board, const PreparedPicture &p)
{
    const imaging::Image &image = p.image;
    std::unordered_map<uint64_t, unsigned> entry_of;  // 0xRRGGBB, or 1 << 32 for transparent
    std::vector<std::string> names;
    std::vector<unsigned> data(image.rgb.size());
    for (size_t i = 0; i < image.rgb.size(); ++i) {
        const uint64_t key = image.opaque[i] ? image.rgb[i] : (uint64_t{1} << 32);
        auto found = entry_of.find(key);
        if (found == entry_of.end()) {
            char name[8] = "None";
            if (key >> 32 == 0)
                std::snprintf(name, sizeof name, "#%06x", static_cast<unsigned>(key));
            found = entry_of.emplace(key, static_cast<unsigned>(names.size())).first;
            names.push_back(name);
        }
        data[i] = found->second;
    }
    std::vector<std::string> codes(names.size());
    std::vector<XpmColor> table(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        char code[24];
        std::snprintf(code, sizeof code, "%04zx", i);
        codes[i] = code;
        table[i] = {};
        table[i].string = codes[i].data();
        table[i].c_color = names[i].data();
    }
    XpmImage xpm = {static_cast<unsigned>(image.width), static_cast<unsigned>(image.height), 4,
                    static_cast<unsigned>(table.size()), table.data(), data.data()};
    Made made;
    XpmAttributes attributes = board_picture_attributes(board);
    const int status =
        create_picture_from_image(display, &xpm, &made.pixmap, &made.mask, &attributes);
    if (!picture_created(status, made.pixmap)) {
        std::fprintf(stderr, "starhop: the Xpm library could not make a picture (status %d)\n",
                     status);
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
void put_record(Display *display, const ImageRecord &record, const Made &made, int width,
                int height)
{
    free_made(display, {*record.pixmap, *record.mask});
    *record.pixmap = made.pixmap;
    *record.mask = made.mask;
    *record.attributes = {};
    record.attributes->valuemask = XpmSize;
    record.attributes->width = static_cast<unsigned>(width);
    record.attributes->height = static_cast<unsigned>(height);
}

}  // namespace

PixelFormat pixel_format(Display *display)
{
    PixelFormat format;
    const int screen = DefaultScreen(display);
    Visual *visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    int bits_per_pixel = 0, count = 0;
    if (XPixmapFormatValues *formats = XListPixmapFormats(display, &count)) {
        for (int i = 0; i < count; ++i)
            if (formats[i].depth == depth)
                bits_per_pixel = formats[i].bits_per_pixel;
        XFree(formats);
    }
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
    art::PictureSet drawn = art::draw_picture_set(scale);
    PreparedSet set;
    set.scale = drawn.scale;
    set.pictures.push_back(prepared(std::move(drawn.background), format));
    for (int seat = 1; seat <= art::kSeats; ++seat)
        set.pictures.push_back(prepared(std::move(drawn.pieces[seat]), format));
    set.pictures.push_back(prepared(std::move(drawn.square), format));
    for (imaging::Image &number : drawn.numbers)
        set.pictures.push_back(prepared(std::move(number), format));
    for (int seat = 1; seat <= art::kSeats; ++seat)
        set.pictures.push_back(prepared(std::move(drawn.turns[seat]), format));
    set.pictures.push_back(prepared(std::move(drawn.spot), format));
    return set;
}

bool install_pictures(Widget board, const PreparedSet &set)
{
    const std::vector<const ImageRecord *> &records = picture_records();
    if (set.pictures.size() != records.size() + 1)
        return false;
    Display *display = XtDisplay(board);
    const int screen = DefaultScreen(display);
    Visual *visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);

    std::vector<Made> made;
    for (const PreparedPicture &p : set.pictures) {
        made.push_back(p.image.width > 0 ? make_through_xpm(display, board, p)
                                         : make_direct(display, visual, depth, p));
        if (made.back().pixmap == None) {
            for (const Made &m : made)
                free_made(display, m);
            return false;
        }
    }

    const PreparedPicture &ground = set.pictures[0];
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

    const ImageRecord background = {"background", background_xpm, &pixmap_original_background,
                                    &mask_original_background, &attributes_original_background};
    const ImageRecord whole = {"whole screen", background_xpm, &pixmap_whole_screen,
                               &mask_whole_screen, &attributes_whole_screen};
    put_record(display, background, made[0], ground.width, ground.height);
    put_record(display, whole, {backing, None}, ground.width, ground.height);
    for (size_t i = 0; i < records.size(); ++i)
        put_record(display, *records[i], made[i + 1], set.pictures[i + 1].width,
                   set.pictures[i + 1].height);
    return true;
}

}  // namespace client
