// The window's scale: what fits, and where a window starts (see fit.h).
#include "art/fit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "art/layout.h"
#include "art/scale.h"

namespace art {

namespace {

// Down to a whole number of 1 / per steps, as the nearest double to that fraction (1.9, not
// 190 x 0.01 = 1.9000000000000001); a product that should be whole but came out a hair short
// (1.37 x 100 is 136.99999999999997) is not dropped a step.
double floor_to(double value, int per) { return std::floor(value * per + 1e-6) / per; }

constexpr int kHundredths = 100, kQuarters = 4;

// Absurd values (a screen that says it is 2 mm wide) are no resolution.
bool plausible_dpi(double dpi) { return dpi >= 40 && dpi <= 1000; }

}  // namespace

double fitting_scale(int width, int height)
{
    const double fits = std::min(static_cast<double>(width) / kBoardWidth,
                                 static_cast<double>(height) / kBoardHeight);
    return clamp_scale(floor_to(std::max(fits, 0.0), kHundredths));
}

double density_scale(double dpi)
{
    if (!plausible_dpi(dpi))
        return 1.0;
    return std::max(1.0, floor_to(dpi / kClassicDpi, kQuarters));
}

double start_scale(const ScreenFacts &screen)
{
    const double by_size =
        std::max(1.0, floor_to(static_cast<double>(screen.screen_height) / kClassicScreenHeight,
                               kQuarters));
    const double wanted = std::max(density_scale(screen.dpi), by_size);
    const double fits = fitting_scale(screen.area_width - screen.chrome_width,
                                      screen.area_height - screen.chrome_height);
    return clamp_scale(std::min(wanted, fits));
}

std::optional<double> parse_scale(const std::string &text, std::string *error)
{
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos || text.compare(start, std::string::npos, "auto") == 0)
        return std::nullopt;
    const char *begin = text.c_str() + start;
    char *end = nullptr;
    const double value = std::strtod(begin, &end);
    const bool trailing_blanks_only =
        end != begin && std::string(end).find_first_not_of(" \t") == std::string::npos;
    if (!trailing_blanks_only || !(value > 0) || !std::isfinite(value)) {
        if (error)
            *error = "\"" + text + "\" is no scale (a number such as 1.5, or auto)";
        return std::nullopt;
    }
    return clamp_scale(floor_to(value, kHundredths));
}

}  // namespace art
