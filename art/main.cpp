// starhop_art: draws starhop's pictures and writes them as the XPM sources of client/pictures/.
//
//   starhop_art write DIR                 writes every generated file into DIR
//   starhop_art check DIR SCRATCH         regenerates into SCRATCH and compares with DIR
//   starhop_art preview DIR [SCALE...]    writes PNG previews into DIR (at scale 1, or at each)
#include "art/preview.h"
#include "art/xpm_source.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "write") == 0)
        return art::write_picture_files(argv[2]) ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "check") == 0)
        return art::check_picture_files(argv[2], argv[3]) == 0 ? 0 : 1;
    if (argc >= 3 && std::strcmp(argv[1], "preview") == 0) {
        if (argc == 3)
            return art::write_previews(argv[2]) ? 0 : 1;
        bool ok = true;
        for (int i = 3; i < argc; ++i) {
            char *end = nullptr;
            const double scale = std::strtod(argv[i], &end);
            if (end == argv[i] || *end != '\0' || !(scale > 0)) {
                std::fprintf(stderr, "art: not a scale: %s\n", argv[i]);
                return 2;
            }
            ok &= art::write_previews(argv[2], scale);
        }
        return ok ? 0 : 1;
    }
    std::fprintf(stderr, "usage: %s write DIR | check DIR SCRATCH | preview DIR [SCALE...]\n",
                 argv[0]);
    return 2;
}
