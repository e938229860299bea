// The settings file: where it lives, how a value is written, and rewriting it so that a
// person's own lines survive and a file that cannot be read back is never replaced.
#include "play/settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "play/files.h"
#include "testkit/scratch_dir.h"

namespace play {
namespace {

TEST(Settings, TheFileLivesInTheConfigurationFolder)
{
    // XDG_CONFIG_HOME-style input counts only when it is an absolute path: null, empty and
    // relative values all fall back to .config under the home folder. A trailing slash on home is
    // not doubled, and with no absolute folder at all the result is an empty path.
    struct Row {
        const char *xdg, *home, *path;
    } rows[] = {
        {"/home/ann/cfg", "/home/ann", "/home/ann/cfg/starhop/settings"},
        {nullptr, "/home/ann", "/home/ann/.config/starhop/settings"},
        {"", "/home/ann/", "/home/ann/.config/starhop/settings"},
        {"relative/cfg", "/home/ann", "/home/ann/.config/starhop/settings"},
        {nullptr, "relative", ""},
        {nullptr, nullptr, ""},
    };
    for (const Row &row : rows)
        EXPECT_EQ(settings_path(row.xdg, row.home), row.path)
            << (row.xdg ? row.xdg : "(none)") << " " << (row.home ? row.home : "(none)");
}

TEST(Settings, ValuesAreWrittenSoThatTheyReadBackWhole)
{
    // The format puts a blank after the colon, so a value's own leading space is written as \040
    // to stay distinguishable from it. A backslash becomes \134 and a newline \012, which keeps
    // the value on one line; trailing spaces and UTF-8 bytes go through unchanged.
    struct Row {
        const char *value, *line;
    } rows[] = {
        {"300", "*legPause: 300"},
        {"", "*legPause: "},
        {"host.example:7000", "*legPause: host.example:7000"},
        {" lead", "*legPause: \\040lead"},
        {"a\\b", "*legPause: a\\134b"},
        {"two\nlines", "*legPause: two\\012lines"},
        {"trail ", "*legPause: trail "},
        {"caf\xc3\xa9", "*legPause: caf\xc3\xa9"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(setting_line({"*legPause", row.value}), row.line) << row.value;
}

TEST(Settings, RewritingKeepsEveryOtherLineAndReplacesInPlace)
{
    const std::vector<Setting> settings = {{"*legPause", "300"}, {"*showDestinations", "true"},
                                           {"?.geometry", "800x900"}};
    // With no old text the result may open with comment lines, so the comparison starts at the
    // first setting and leaves their wording free.
    const std::string fresh = settings_text("", settings);
    EXPECT_EQ(fresh.substr(fresh.find("*legPause")),
              "*legPause: 300\n*showDestinations: true\n?.geometry: 800x900\n");
    EXPECT_EQ(fresh[0], '!') << "a new file says what it is";

    // The entry "1\" followed by "00" is one setting continued over two lines, so both must go or
    // a stray "00" would remain. "Mainwindow*legPause" is a different name and must not match.
    const std::string edited =
        "! mine\n"
        "*showDestinations:   false\n"
        "Mainwindow*legPause: 50\n"
        "*userName: ann\n"
        "*legPause: 1\\\n"
        "00\n"
        "*legPause: 2\n"
        "no colon here\n";
    // The new value takes the place of the first *legPause, the later duplicate disappears, and
    // ?.geometry, which had no line, is appended.
    EXPECT_EQ(settings_text(edited, settings),
              "! mine\n"
              "*showDestinations: true\n"
              "Mainwindow*legPause: 50\n"
              "*userName: ann\n"
              "*legPause: 300\n"
              "no colon here\n"
              "?.geometry: 800x900\n");
    EXPECT_EQ(settings_text(settings_text(edited, settings), settings),
              settings_text(edited, settings))
        << "writing the same settings again changes nothing";
}

TEST(Settings, SavingMakesTheFoldersAndNeverLosesAFileItCannotRead)
{
    testkit::ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.file("config/starhop/settings");
    std::string error;
    ASSERT_TRUE(save_settings(path, {{"*legPause", "300"}}, error)) << error;
    struct stat st;
    ASSERT_EQ(stat(dir.file("config/starhop").c_str(), &st), 0);
    // The mask drops the file type bits of st_mode, leaving the permissions: the owner alone may
    // enter.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::string text;
    ASSERT_TRUE(replace_file(path, "! my note\n*legPause: 1\n", error)) << error;
    ASSERT_TRUE(save_settings(path, {{"*legPause", "0"}, {"*userName", "bob"}}, error)) << error;
    ASSERT_TRUE(read_small_file(path, 1000, text, error)) << error;
    EXPECT_EQ(text, "! my note\n*legPause: 0\n*userName: bob\n");

    // Too large to be a settings file: it stays as it is.
    const std::string big(kMaxSettingsBytes + 1, '!');
    // One byte over the limit and a single comment line, so size is the reason for refusal.
    ASSERT_TRUE(replace_file(path, big, error)) << error;
    EXPECT_FALSE(save_settings(path, {{"*legPause", "0"}}, error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    // The read limit is doubled because the file exceeds kMaxSettingsBytes itself.
    ASSERT_TRUE(read_small_file(path, 2 * kMaxSettingsBytes, text, error)) << error;
    EXPECT_EQ(text, big);

    // A folder where the file should be, and a file where a folder should be.
    ASSERT_EQ(mkdir(dir.file("taken").c_str(), 0700), 0);
    EXPECT_FALSE(save_settings(dir.file("taken"), {{"*legPause", "0"}}, error));
    EXPECT_NE(error, "");
    ASSERT_TRUE(replace_file(dir.file("plain"), "x", error)) << error;
    // "plain" is a regular file, so no folder can be made beneath it and the system's ENOTDIR text
    // must reach the caller.
    EXPECT_FALSE(save_settings(dir.file("plain/starhop/settings"), {{"*legPause", "0"}}, error));
    EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
}

}  // namespace
}  // namespace play
