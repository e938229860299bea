// The settings file (see settings.h).
#include "play/settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "play/files.h"

namespace play {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The resource a line binds, as written before its colon; "" for comments, blank lines and
// anything that binds nothing.
std::string bound_name(const std::string &line)
{
    size_t start = 0;
    while (start < line.size() && is_blank(line[start]))
        ++start;
    if (start == line.size() || line[start] == '!' || line[start] == '#')
        return "";
    const size_t colon = line.find(':', start);
    if (colon == std::string::npos)
        return "";
    size_t end = colon;
    while (end > start && is_blank(line[end - 1]))
        --end;
    return line.substr(start, end - start);
}

// The text's lines, each with the lines it continues with (an odd run of backslashes at its
// end joins the next line), without their newlines.
std::vector<std::string> entries(const std::string &text)
{
    std::vector<std::string> out;
    std::string entry;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        entry += entry.empty() ? line : "\n" + line;
        size_t slashes = 0;
        while (slashes < line.size() && line[line.size() - 1 - slashes] == '\\')
            ++slashes;
        if (slashes % 2 == 0 || at >= text.size()) {
            out.push_back(entry);
            entry.clear();
        }
    }
    if (!entry.empty())
        out.push_back(entry);
    return out;
}

const char kHeader[] =
    "! starhop's settings, written by starhop when one changes; lines of your own stay.\n"
    "! Options on the command line and your X resources win over these.\n";

bool make_folder(const std::string &folder, std::string &error)
{
    if (folder.empty())
        return true;
    struct stat st;
    if (stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        error = folder + ": " + std::strerror(ENOTDIR);
        return false;
    }
    const size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !make_folder(folder.substr(0, slash), error))
        return false;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

std::string settings_path(const char *xdg_config_home, const char *home)
{
    // Relative folders in these variables are ignored, as the base directory rules ask.
    if (xdg_config_home && xdg_config_home[0] == '/')
        return std::string(xdg_config_home) + "/starhop/settings";
    if (home && home[0] == '/')
        return std::string(home) + (home[std::strlen(home) - 1] == '/' ? "" : "/") +
               ".config/starhop/settings";
    return "";
}

std::string setting_line(const Setting &setting)
{
    std::string out = setting.name + ": ";
    for (size_t i = 0; i < setting.value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(setting.value[i]);
        // Octal escapes are read back as the byte: a backslash, a control character and a
        // blank that would otherwise be skipped before the value.
        if (c == '\\' || c < 0x20 || c == 0x7f || (i == 0 && is_blank(static_cast<char>(c)))) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string settings_text(const std::string &old_text, const std::vector<Setting> &settings)
{
    std::vector<bool> written(settings.size(), false);
    std::string out = old_text.empty() ? kHeader : "";
    for (const std::string &entry : entries(old_text)) {
        const std::string name = bound_name(entry);
        size_t i = 0;
        while (i < settings.size() && (name.empty() || settings[i].name != name))
            ++i;
        if (i == settings.size()) {
            out += entry + "\n";
        } else if (!written[i]) {  // a second line of the same resource goes
            out += setting_line(settings[i]) + "\n";
            written[i] = true;
        }
    }
    for (size_t i = 0; i < settings.size(); ++i)
        if (!written[i]) {
            out += setting_line(settings[i]) + "\n";
            written[i] = true;
        }
    return out;
}

bool save_settings(const std::string &path, const std::vector<Setting> &settings,
                   std::string &error)
{
    std::string old_text;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        std::string why;
        if (!read_small_file(path, kMaxSettingsBytes, old_text, why)) {
            error = path + ": " + why;
            return false;
        }
    } else if (errno != ENOENT && errno != ENOTDIR) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && !make_folder(path.substr(0, slash), error))
        return false;
    std::string why;
    if (!replace_file(path, settings_text(old_text, settings), why)) {
        error = path + ": " + why;
        return false;
    }
    return true;
}

}  // namespace play
