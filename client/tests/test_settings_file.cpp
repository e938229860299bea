// The settings file as the toolkit reads it: every value written comes back whole through the
// X resource manager, and a setting never reaches what it is not meant for (the geometry of
// the main window is not the dialogs'). No display: the resource manager works without one.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include "play/files.h"
#include "play/settings.h"
#include "testkit/scratch_dir.h"

namespace {

// The value the database gives a resource of the program (instance starhop, class
// Mainwindow), or "(none)".
std::string resource(XrmDatabase db, const std::string &name, const std::string &class_name)
{
    char *type = nullptr;
    XrmValue value;
    if (!XrmGetResource(db, ("starhop." + name).c_str(), ("Mainwindow." + class_name).c_str(),
                        &type, &value))
        return "(none)";
    return std::string(static_cast<const char *>(value.addr));
}

TEST(SettingsFile, EveryValueReadsBackThroughTheResourceManager)
{
    testkit::ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.file("starhop/settings");
    const std::vector<play::Setting> settings = {
        {"*userName", " ann\\the\tfirst "},
        {"*server", "game-host.example:7000"},
        {"*computerSeats", "2:hard,4:medium"},
        {"*legPause", "300"},
        {"?.geometry", "800x900"},
        {"*showDestinations", "true"},
    };
    std::string error, text;
    ASSERT_TRUE(play::save_settings(path, settings, error)) << error;
    ASSERT_TRUE(play::read_small_file(path, play::kMaxSettingsBytes, text, error)) << error;

    XrmInitialize();
    XrmDatabase db = XrmGetStringDatabase(text.c_str());
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(resource(db, "userName", "UserName"), " ann\\the\tfirst ");
    EXPECT_EQ(resource(db, "server", "Server"), "game-host.example:7000");
    EXPECT_EQ(resource(db, "computerSeats", "ComputerSeats"), "2:hard,4:medium");
    EXPECT_EQ(resource(db, "legPause", "LegPause"), "300");
    EXPECT_EQ(resource(db, "showDestinations", "ShowDestinations"), "true");
    EXPECT_EQ(resource(db, "geometry", "Geometry"), "800x900");
    EXPECT_EQ(resource(db, "New Game_popup.geometry", "XmDialogShell.Geometry"), "(none)")
        << "a dialog's shell keeps its own size";
    XrmDestroyDatabase(db);
}

}  // namespace
