// starhop_art: draws starhop's pictures and writes them as the XPM sources of client/pictures/.
//
//   starhop_art write DIR            writes every generated file into DIR
//   starhop_art check DIR SCRATCH    regenerates into SCRATCH and compares with DIR
//   starhop_art preview DIR          writes PNG previews into DIR
#include "art/pictures.h"
#include "art/preview.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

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

int write_all(const std::string &dir)
{
    for (const PictureFile &file : all_picture_files())
        if (!write_file(dir + "/" + file.file, source_text(file)))
            return 1;
    return 0;
}

int check_all(const std::string &committed, const std::string &scratch)
{
    int stale = 0;
    for (const PictureFile &file : all_picture_files()) {
        std::string text = source_text(file);
        if (!write_file(scratch + "/" + file.file, text))
            return 1;
        if (read_file(committed + "/" + file.file) != text) {
            std::fprintf(stderr, "art: %s/%s is not what the drawing code makes; run "
                                 "`cmake --build build --target pictures` and commit\n",
                         committed.c_str(), file.file.c_str());
            ++stale;
        }
    }
    return stale ? 1 : 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "write") == 0)
        return write_all(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "check") == 0)
        return check_all(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "preview") == 0)
        return write_previews(argv[2]) ? 0 : 1;
    std::fprintf(stderr, "usage: %s write DIR | check DIR SCRATCH | preview DIR\n", argv[0]);
    return 2;
}
