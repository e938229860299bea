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

// A window size of no width or height: the toolkit ends the program on it at every start.
bool empty_size(const char *geometry)
{
    int x = 0, y = 0;
    unsigned width = 1, height = 1;
    const int given = XParseGeometry(geometry, &x, &y, &width, &height);
    return ((given & WidthValue) && width == 0) || ((given & HeightValue) && height == 0);
}

// The file's entries are copied into another database but a geometry of no size, which would
// keep the program from ever starting again until the file was mended by hand.
Bool copy_usable_entry(XrmDatabase *, XrmBindingList bindings, XrmQuarkList quarks,
                       XrmRepresentation *type, XrmValue *value, XPointer closure)
{
    int last = 0;
    while (quarks[last + 1] != NULLQUARK)
        ++last;
    static const XrmQuark geometry = XrmPermStringToQuark("geometry");
    static const XrmQuark string = XrmPermStringToQuark(XtRString);
    if (quarks[last] == geometry && *type == string && value->addr != nullptr &&
        empty_size(value->addr)) {
        std::fprintf(stderr, "starhop: settings: the window size \"%s\" has no width or height: "
                             "left out\n", value->addr);
        return False;
    }
    XrmQPutResource(reinterpret_cast<XrmDatabase *>(closure), bindings, quarks, *type, value);
    return False;  // on to the next entry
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
    XrmDatabase usable = nullptr;
    XrmQuark none = NULLQUARK;
    XrmEnumerateDatabase(file, &none, &none, XrmEnumAllLevels, copy_usable_entry,
                         reinterpret_cast<XPointer>(&usable));
    XrmDestroyDatabase(file);
    if (!usable)
        return;
    XrmDatabase db = XtDatabase(display);
    XrmCombineDatabase(usable, &db, False);  // what is there already wins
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
