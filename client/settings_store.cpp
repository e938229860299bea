// The settings kept between runs (see settings_store.h).
#include "client/settings_store.h"

#include <X11/Xresource.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "play/files.h"
#include "play/settings.h"

namespace client {

namespace {

// What this run has chosen so far: each write keeps them all, and the file's other lines.
std::vector<play::Setting> &chosen()
{
    static std::vector<play::Setting> settings;
    return settings;
}

}  // namespace

std::string settings_file()
{
    return play::settings_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

void read_settings_file(Display *display)
{
    const std::string path = settings_file();
    std::string text, error;
    if (path.empty() || !play::read_small_file(path, play::kMaxSettingsBytes, text, error))
        return;  /* none yet, or none to read: the defaults */
    XrmDatabase file = XrmGetStringDatabase(text.c_str());
    if (!file)
        return;
    XrmDatabase db = XtDatabase(display);
    XrmCombineDatabase(file, &db, False);  // what is there already wins
}

void remember(const std::string &resource, const std::string &value)
{
    std::vector<play::Setting> &settings = chosen();
    bool found = false;
    for (play::Setting &s : settings)
        if (s.name == resource) {
            s.value = value;
            found = true;
        }
    if (!found)
        settings.push_back({resource, value});
    const std::string path = settings_file();
    std::string error;
    static bool told = false;
    if (!path.empty() && !play::save_settings(path, settings, error) && !told) {
        std::fprintf(stderr, "starhop: the settings are not kept: %s\n", error.c_str());
        told = true;
    }
}

namespace {

Dimension start_width, start_height;

}  // namespace

void note_window_size(Widget shell)
{
    XtVaGetValues(shell, XmNwidth, &start_width, XmNheight, &start_height, nullptr);
}

void remember_window_size(Widget shell)
{
    Dimension width = 0, height = 0;
    XtVaGetValues(shell, XmNwidth, &width, XmNheight, &height, nullptr);
    if (width > 0 && height > 0 && (width != start_width || height != start_height))
        remember("?.geometry", std::to_string(width) + "x" + std::to_string(height));
}

}  // namespace client
