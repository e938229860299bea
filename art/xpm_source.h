// The pictures as XPM 3: the built-in pictures as C++ source, the files of client/pictures/ that
// starhop_art writes and checks, one XPM 3 array per picture, drawn at scale 1; and any picture
// as XPM data for the program to make a pixmap of at run time.
#pragma once

#include "art/canvas.h"

#include <string>
#include <vector>

namespace art {

// A picture as the lines of XPM 3 data (header, colours, rows), as XpmCreatePixmapFromData
// takes them: what the built-in pictures hold, for a picture drawn at run time.
std::vector<std::string> xpm_lines(const Canvas &canvas);

// One generated source file of client/pictures/ and the pictures it holds, in order.
struct PictureFile {
    std::string file;
    std::string about;
    std::vector<Canvas> pictures;
};
std::vector<PictureFile> all_picture_files();

// The C++ source text of a file: one XPM 3 array per picture.
std::string source_text(const PictureFile &file);

// Writes every file into dir; false (and a message on stderr) when one cannot be written.
bool write_picture_files(const std::string &dir);
// Writes every file into scratch and compares it with the one in committed; the number of
// files that differ (each named on stderr), or -1 when one cannot be written.
int check_picture_files(const std::string &committed, const std::string &scratch);

}  // namespace art
