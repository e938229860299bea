// The settings the program keeps between runs, as an X resource file a person can also edit:
// $XDG_CONFIG_HOME/starhop/settings (by default ~/.config/starhop/settings). No X here: the
// file's place, its text and writing it safely. The program reads it at start-up beneath
// everything else the toolkit reads, so the command line and the user's own X resources win.
//
// Each setting is one resource line, "*legPause: 300", written in the least specific form
// that reaches the resource, so that any other source naming it is at least as specific and
// wins. Writing keeps every line of the file that is not one of the settings written, so
// comments and lines a person added stay; a setting's line is replaced where it stands.
#pragma once

#include <string>
#include <vector>

namespace play {

struct Setting {
    std::string name;   // the resource as the file binds it: "*legPause", "?.geometry"
    std::string value;  // any text; written with escapes where the file needs them
};

// The file's path for these environment values (either may be null): "" when neither gives an
// absolute folder.
std::string settings_path(const char *xdg_config_home, const char *home);

// One resource line for a setting, without its newline.
std::string setting_line(const Setting &setting);

// The text of the file with settings written into old_text (the file as it was, "" for none).
std::string settings_text(const std::string &old_text, const std::vector<Setting> &settings);

// The largest file read back before it is rewritten: a settings file is a few hundred bytes.
constexpr size_t kMaxSettingsBytes = 64 * 1024;

// Writes settings into the file at path, creating its folders (mode 0700, as configuration
// folders are), keeping its other lines and replacing it in one step (files.h). False with the
// reason when it cannot: a file that exists but cannot be read back is left alone rather than
// lose what a person wrote in it.
bool save_settings(const std::string &path, const std::vector<Setting> &settings,
                   std::string &error);

}  // namespace play
