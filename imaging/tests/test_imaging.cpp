// XPM decoding on small pictures written out here, and PNG files read back through libpng.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/png_file.h"
#include "imaging/xpm_decode.h"
#include "testkit/scratch_dir.h"

namespace {

// These tests turn decoded or painted pictures into text and compare that with literals, so that a
// mismatch shows the whole picture. rgb_text writes a line per row and six hex digits per pixel,
// with a tilde after a transparent one. The XPM tests run tables of small sources through
// decode_xpm, the PNG test goes out to a scratch folder and back, and the last test chains paint,
// crop and enlarge.
std::string rgb_text(const imaging::Image &image)
{
    std::string out;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // A space, at most eight hex digits, a tilde and the terminator need 11 bytes, so any
            // 32-bit value fits.
            char cell[16];
            std::snprintf(cell, sizeof cell, " %06x%s", static_cast<unsigned>(image.at(x, y)),
                          image.opaque[image.index(x, y)] ? "" : "~");
            out += cell;
        }
        out += "\n";
    }
    return out;
}

}  // namespace

TEST(Xpm, ColourFormsAndTransparency)
{
    struct Row {
        const char *name;
        std::vector<const char *> lines;
        const char *pixels;  // rgb_text of the decoded picture
    };
    // The expected values show how channels are brought to 8 bits: one digit is doubled (f80 gives
    // ff8800), while of three or four digits the leading two count (1234 5678 abcd gives 1256ab).
    // A transparent pixel is expected to carry colour 000000.
    const Row rows[] = {
        {"two digits and None with its symbolic name",
         {"3 1 2 1", "a c #ff8000", "  s mask c None", "a a"}, " ff8000 000000~ ff8000\n"},
        {"one, three and four digits a channel",
         {"3 1 3 1", "a c #f80", "b c #fff000fff", "c c #12345678abcd", "abc"},
         " ff8800 ff00ff 1256ab\n"},
        {"names, in any case", {"2 1 2 1", "a c White", "b c BLACK", "ab"}, " ffffff 000000\n"},
        {"the colour visual's value wins over mono", {"1 1 1 1", "a m #000000 c #00ff00", "a"},
         " 00ff00\n"},
        {"mono alone is taken", {"1 1 1 1", "a m white", "a"}, " ffffff\n"},
        {"two characters a pixel, rows of two rows",
         {"2 2 2 2", "aa c #010203", "b. c #040506", "aab.", "b.aa"},
         " 010203 040506\n 040506 010203\n"},
    };
    for (const Row &row : rows) {
        imaging::Xpm xpm;
        std::string error;
        // A failed decode ends the test here, because the picture would mean nothing to the
        // comparison below.
        ASSERT_TRUE(imaging::decode_xpm(row.lines.data(), row.lines.size(), xpm, error))
            << row.name << ": " << error;
        EXPECT_EQ(rgb_text(imaging::to_image(xpm)), row.pixels) << row.name;
    }
    imaging::Xpm xpm;
    std::string error;
    // The pixel's character is itself a space, so the colour line's first blank is the key and the
    // second a separator; a decoder that trimmed the line would lose the key.
    const char *const masked[] = {"1 1 1 1", "  s mask c None", " "};
    ASSERT_TRUE(imaging::decode_xpm(masked, xpm, error)) << error;
    EXPECT_EQ(xpm.palette[0].symbolic, "mask");
    EXPECT_EQ(xpm.palette[0].value, "None");
    EXPECT_FALSE(xpm.opaque(0, 0));
}

TEST(Xpm, AnythingButExactlyAPictureIsRefusedSayingWhy)
{
    struct Row {
        std::vector<const char *> lines;
        const char *error;
    };
    // Each source breaks one rule. The less obvious ones: "2 2 1 1" promises two rows and brings
    // one, #12345 has five digits, which three channels cannot share evenly, "a s mask" gives a
    // symbolic name but no colour, and the last colour line is shorter than its two-character key.
    const Row rows[] = {
        {{"2 1 1"}, "bad header"},
        {{"0 1 1 1", "a c #000000", ""}, "bad header"},
        {{"2 2 1 1", "a c #000000", "aa"}, "too few lines"},
        {{"2 1 1 1", "a c #000000", "a"}, "row 0 has the wrong length"},
        {{"2 1 1 1", "a c #000000", "aaa"}, "row 0 has the wrong length"},
        {{"2 1 1 1", "a c #000000", "ab"}, "row 0 uses characters not in the colour table"},
        {{"1 1 2 1", "a c #000000", "a c #ffffff", "a"}, "used twice"},
        {{"1 1 1 1", "a c #12345", "a"}, "colour not understood"},
        {{"1 1 1 1", "a c chartreuse", "a"}, "colour not understood"},
        {{"1 1 1 1", "a q #000000", "a"}, "colour not understood"},
        {{"1 1 1 1", "a s mask", "a"}, "colour not understood"},
        {{"1 1 1 2", "a", "aa"}, "colour not understood"},
    };
    for (const Row &row : rows) {
        imaging::Xpm xpm;
        std::string error;
        EXPECT_FALSE(imaging::decode_xpm(row.lines.data(), row.lines.size(), xpm, error))
            << row.lines[0];
        // Only a part of the message is looked for, so the decoder may add detail around it.
        EXPECT_NE(error.find(row.error), std::string::npos) << row.lines[0] << ": " << error;
    }
}

TEST(Png, WrittenFilesReadBackPixelForPixel)
{
    testkit::ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    imaging::Image image(3, 2);
    // The unequal channels of 123456 and fedcba reveal swapped bytes, and a 3 x 2 picture reveals
    // swapped dimensions.
    const uint32_t colours[] = {0xff0000, 0x00ff00, 0x0000ff, 0x123456, 0xfedcba, 0x000000};
    for (int i = 0; i < 6; ++i)
        image.rgb[static_cast<size_t>(i)] = colours[i];
    std::string error;
    ASSERT_TRUE(imaging::write_png(dir.file("rgb.png"), image, &error)) << error;
    int width = 0, height = 0;
    std::vector<uint8_t> back;
    ASSERT_TRUE(imaging::read_png(dir.file("rgb.png"), width, height, back, &error)) << error;
    ASSERT_EQ(width, 3);
    ASSERT_EQ(height, 2);
    for (int i = 0; i < 6; ++i) {
        // The file was written with three bytes a pixel but is read with four, hence the step of 4
        // and the alpha of 255 that the reader fills in.
        const uint32_t v = static_cast<uint32_t>(back[4 * i]) << 16 |
                           static_cast<uint32_t>(back[4 * i + 1]) << 8 | back[4 * i + 2];
        EXPECT_EQ(v, colours[i]) << "pixel " << i;
        EXPECT_EQ(back[4 * i + 3], 255) << "pixel " << i;
    }

    const std::vector<uint8_t> rgba = {10, 20, 30, 0, 40, 50, 60, 128};
    ASSERT_TRUE(imaging::write_png_rgba(dir.file("rgba.png"), 2, 1, rgba, &error)) << error;
    ASSERT_TRUE(imaging::read_png(dir.file("rgba.png"), width, height, back, &error)) << error;
    // For the fully transparent first pixel only the alpha is compared; the half-transparent
    // second one must keep all four bytes.
    EXPECT_EQ(back[3], 0);
    EXPECT_EQ(std::vector<uint8_t>(back.begin() + 4, back.end()),
              std::vector<uint8_t>(rgba.begin() + 4, rgba.end()));

    // The parent folders do not exist, so the write has to fail and the message has to name the
    // path.
    EXPECT_FALSE(imaging::write_png(dir.file("no/such/folder.png"), image, &error));
    EXPECT_NE(error.find("no/such/folder.png"), std::string::npos) << error;
    // The 8 bytes in rgba are half of the 16 that 2 x 2 pixels need.
    EXPECT_FALSE(imaging::write_png_rgba(dir.file("short.png"), 2, 2, rgba, &error));
    EXPECT_FALSE(imaging::read_png(dir.file("missing.png"), width, height, back, &error));
}

TEST(Image, PaintGoesThroughTransparencyAndStaysOnTheCanvas)
{
    imaging::Image canvas(3, 3, 0x111111);
    imaging::Image picture(2, 2, 0xaaaaaa);
    picture.opaque[picture.index(1, 0)] = false;
    // Picture pixel (0, 1) goes to canvas (2, 0); the transparent pixel (1, 0) would go to (3,
    // -1), off the canvas.
    imaging::paint(canvas, picture, 2, -1);  // only its bottom-left pixel lands
    // Picture column 1 falls on canvas column 0: the transparent (1, 0) leaves (0, 1) as it was,
    // and (1, 1) paints (0, 2).
    imaging::paint(canvas, picture, -1, 1);  // its right column lands, one pixel transparent
    EXPECT_EQ(rgb_text(canvas), " 111111 111111 aaaaaa\n"
                                " 111111 111111 111111\n"
                                " aaaaaa 111111 111111\n");
    // The crop takes columns 0 and 1 of rows 1 and 2, which moves the painted pixel from (0, 2) to
    // (0, 1); doubled, it fills columns 0 and 1 of the last two rows.
    const imaging::Image big = imaging::enlarge(imaging::crop(canvas, 0, 1, 2, 2), 2);
    EXPECT_EQ(rgb_text(big), " 111111 111111 111111 111111\n"
                             " 111111 111111 111111 111111\n"
                             " aaaaaa aaaaaa 111111 111111\n"
                             " aaaaaa aaaaaa 111111 111111\n");
}
