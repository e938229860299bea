// starhop-art-bench: how long the art library takes to draw the pictures, and the memory they
// take, at the scales the board is shown at.
//
//   starhop-art-bench [--repeat N] [SCALE...]     (scales 1 1.5 2 3 4 by default)
//
// For each scale: the median over N runs (5 by default) of drawing the board alone, the small
// pictures (pieces, marks, numbers, turn pictures), and the whole set as RGB images, in
// milliseconds; and the bytes the set's images hold. The peak resident memory of the process
// (VmHWM) is printed at the end.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "art/pictures.h"

namespace {

template <typename F>
double median_ms(int repeat, F work)
{
    std::vector<double> ms;
    for (int i = 0; i < repeat; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto took = std::chrono::steady_clock::now() - start;
        ms.push_back(std::chrono::duration<double, std::milli>(took).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

size_t image_bytes(const imaging::Image &im)
{
    return im.rgb.size() * sizeof(uint32_t) + im.opaque.size() / 8;
}

size_t set_bytes(const art::PictureSet &set)
{
    size_t n = image_bytes(set.background) + image_bytes(set.square) + image_bytes(set.spot);
    for (const auto &im : set.pieces)
        n += image_bytes(im);
    for (const auto &im : set.numbers)
        n += image_bytes(im);
    for (const auto &im : set.turns)
        n += image_bytes(im);
    return n;
}

std::string peak_memory()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return line.substr(6);
    return " unknown";
}

}  // namespace

int main(int argc, char **argv)
{
    int repeat = 5;
    std::vector<double> scales;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        char *end = nullptr;
        const double s = std::strtod(argv[i], &end);
        if (end == argv[i] || *end != '\0' || !(s > 0)) {
            std::fprintf(stderr, "usage: starhop-art-bench [--repeat N] [SCALE...]\n");
            return 2;
        }
        scales.push_back(s);
    }
    if (scales.empty())
        scales = {1, 1.5, 2, 3, 4};
    std::printf("%-6s %11s %11s %11s %11s %9s\n", "scale", "board", "board rgb", "small",
                "whole set", "MiB");
    for (double scale : scales) {
        const double board = median_ms(repeat, [&] { art::make_background(scale); });
        const double board_rgb = median_ms(repeat, [&] { art::to_image(art::make_background(scale)); });
        const double small = median_ms(repeat, [&] { art::draw_small_pictures(scale); });
        art::PictureSet set;
        const double whole = median_ms(repeat, [&] { set = art::draw_picture_set(scale); });
        std::printf("%-6g %8.1f ms %8.1f ms %8.1f ms %8.1f ms %9.1f\n", art::clamp_scale(scale),
                    board, board_rgb, small, whole, set_bytes(set) / 1048576.0);
    }
    std::printf("peak resident memory:%s\n", peak_memory().c_str());
    return 0;
}
