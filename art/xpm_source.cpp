// Groups the pictures into the source files of client/pictures/ and formats them as XPM 3.
#include "art/xpm_source.h"

#include "art/pictures.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace art {

std::vector<PictureFile> all_picture_files()
{
    std::vector<PictureFile> files;
    files.push_back({"background.cpp", "The board picture", {make_background()}});
    PictureFile pieces = {"pieces.cpp", "The pieces of seats 1 to 6", {}};
    for (int seat = 1; seat <= kSeats; ++seat)
        pieces.pictures.push_back(make_piece(seat));
    files.push_back(pieces);
    PictureFile marks = {"marks.cpp",
                         "The selection frame, the step numbers 0 to 24 and the mark of a hole "
                         "a piece can reach",
                         {make_square()}};
    for (int n = 0; n <= kMaxStepNumber; ++n)
        marks.pictures.push_back(make_number(n));
    marks.pictures.push_back(make_spot());
    files.push_back(marks);
    PictureFile turns = {"turns.cpp", "The turn pictures of seats 1 to 6", {}};
    for (int seat = 1; seat <= kSeats; ++seat)
        turns.pictures.push_back(make_turn_picture(seat));
    files.push_back(turns);
    return files;
}

namespace {

// One character per palette entry; the transparent entry is always a blank.
char entry_char(const Canvas &cv, size_t entry)
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz";
    if (cv.palette()[entry] == kNone)
        return ' ';
    size_t letter = 0;
    for (size_t i = 0; i < entry; ++i)
        if (cv.palette()[i] != kNone)
            ++letter;
    return kChars[letter];
}

}  // namespace

std::vector<std::string> xpm_lines(const Canvas &cv)
{
    std::vector<std::string> lines;
    char header[64];
    std::snprintf(header, sizeof header, "%d %d %zu 1", cv.width(), cv.height(),
                  cv.palette().size());
    lines.push_back(header);
    for (size_t i = 0; i < cv.palette().size(); ++i) {
        const std::string &colour = cv.palette()[i];
        lines.push_back(std::string(1, entry_char(cv, i)) +
                        (colour == kNone ? " s mask c None" : " c " + colour));
    }
    for (int y = 0; y < cv.height(); ++y) {
        std::string row;
        for (int x = 0; x < cv.width(); ++x)
            row += entry_char(cv, static_cast<size_t>(cv.get(x, y)));
        lines.push_back(row);
    }
    return lines;
}

namespace {

std::string xpm_array(const Canvas &cv)
{
    std::string out = "const char *const " + cv.name() + "[] = {\n";
    const std::vector<std::string> lines = xpm_lines(cv);
    for (size_t i = 0; i < lines.size(); ++i)
        out += "\"" + lines[i] + (i + 1 < lines.size() ? "\",\n" : "\"\n");
    out += "};\n";
    return out;
}

}  // namespace

std::string source_text(const PictureFile &file)
{
    std::string out = "// " + file.about +
                      ". Generated from art/ by `cmake --build build --target pictures`;\n"
                      "// do not edit by hand (see README.md).\n"
                      "#include \"client/images.h\"\n"
                      "\n"
                      "namespace client {\n";
    for (const Canvas &cv : file.pictures)
        out += "\n" + xpm_array(cv);
    out += "\n}  // namespace client\n";
    return out;
}

// ---- the files ---------------------------------------------------------------------------------

namespace {

bool write_file(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "art: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

bool write_picture_files(const std::string &dir)
{
    for (const PictureFile &file : all_picture_files())
        if (!write_file(dir + "/" + file.file, source_text(file)))
            return false;
    return true;
}

int check_picture_files(const std::string &committed, const std::string &scratch)
{
    int stale = 0;
    for (const PictureFile &file : all_picture_files()) {
        std::string text = source_text(file);
        if (!write_file(scratch + "/" + file.file, text))
            return -1;
        if (read_file(committed + "/" + file.file) != text) {
            std::fprintf(stderr, "art: %s/%s is not what the drawing code makes; run "
                                 "`cmake --build build --target pictures` and commit\n",
                         committed.c_str(), file.file.c_str());
            ++stale;
        }
    }
    return stale;
}

}  // namespace art
