// What the in-process GUI tests share: running the toolkit until it is idle, and saving
// screenshots into the build tree (build-test/screenshots/) for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "imaging/image.h"
#include "imaging/png_file.h"

namespace starhop {

// Runs the toolkit until the server has nothing more for it.
inline void settle(XtAppContext app, Display *display)
{
    for (int round = 0; round < 100; ++round) {
        XSync(display, False);
        if (!XtAppPending(app))
            return;
        while (XtAppPending(app))
            XtAppProcessEvent(app, XtIMAll);
    }
}

// The screenshots folder beside the client folder of the build tree (STARHOP_BINARY names
// the program in it), made when missing.
inline std::string screenshot_path(const std::string &name)
{
    const char *binary = std::getenv("STARHOP_BINARY");
    std::string dir = binary ? binary : "./starhop";
    dir = dir.substr(0, dir.rfind('/')) + "/../screenshots";
    mkdir(dir.c_str(), 0755);
    return dir + "/" + name + ".png";
}

inline void save_screenshot(const std::string &name, const imaging::Image &image)
{
    std::string error;
    EXPECT_TRUE(imaging::write_png(screenshot_path(name), image, &error)) << error;
}

}  // namespace starhop
