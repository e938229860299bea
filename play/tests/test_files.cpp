// Small files: reading within a limit, and replacing a file so that a failure in the middle
// of writing leaves the old file whole and no temporary file behind.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "play/files.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"

namespace play {
namespace {

std::vector<std::string> names_in(const std::string &dir)
{
    std::vector<std::string> out;
    if (DIR *d = opendir(dir.c_str())) {
        while (const dirent *e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                out.push_back(e->d_name);
        closedir(d);
    }
    return out;
}

std::string read(const std::string &path)
{
    std::string text, error;
    EXPECT_TRUE(read_small_file(path, 1 << 20, text, error)) << path << ": " << error;
    return text;
}

TEST(Files, ReadingKnowsItsLimitAndSaysWhy)
{
    testkit::ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    std::string text, error;
    EXPECT_FALSE(read_small_file(dir.file("none"), 100, text, error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_FALSE(read_small_file(dir.path(), 100, text, error));
    EXPECT_EQ(error, "Is a directory");

    ASSERT_TRUE(replace_file(dir.file("big"), std::string(200000, 'x'), error)) << error;
    EXPECT_FALSE(read_small_file(dir.file("big"), 199999, text, error));
    EXPECT_EQ(error, "it is too large");
    ASSERT_TRUE(read_small_file(dir.file("big"), 200000, text, error)) << error;
    EXPECT_EQ(text, std::string(200000, 'x'));
}

TEST(Files, ReplacingWritesAllKeepsTheModeAndLeavesNothingElse)
{
    testkit::ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.file("game.starhop");
    std::string error;
    const mode_t old_mask = umask(022);
    ASSERT_TRUE(replace_file(path, "first\n", error)) << error;
    umask(old_mask);
    EXPECT_EQ(read(path), "first\n");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "a new file as the umask gives it";

    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(replace_file(path, "second, longer\n", error)) << error;
    EXPECT_EQ(read(path), "second, longer\n");
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "a replaced file keeps its mode";
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"game.starhop"});

    EXPECT_FALSE(replace_file(dir.file("no/such/folder"), "x", error));
    EXPECT_EQ(error, "No such file or directory");
    // A folder where the file should be: written, then the rename fails; nothing is left.
    ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0755), 0);
    EXPECT_FALSE(replace_file(dir.file("folder"), "x", error));
    EXPECT_EQ(error, "Is a directory");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"folder", "game.starhop"}))
        << "no temporary file left";
}

// A settings file or a saved game kept as a symbolic link (among a person's dotfiles): the
// link stays and the file it names is replaced, also through a relative link, a chain of
// links and a link to a file not made yet. The rename used to put a plain file in the link's
// place, so that the file the person keeps was never written again.
TEST(Files, ReplacingThroughASymbolicLinkKeepsTheLink)
{
    testkit::ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_EQ(mkdir(dir.file("dotfiles").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("config").c_str(), 0755), 0);
    std::string error;
    ASSERT_TRUE(replace_file(dir.file("dotfiles/settings"), "old\n", error)) << error;
    ASSERT_EQ(chmod(dir.file("dotfiles/settings").c_str(), 0600), 0);
    const struct {
        const char *link;
        std::string to;      // what the link holds
        const char *target;  // the file replaced, in dir
    } rows[] = {
        {"config/absolute", dir.file("dotfiles/settings"), "dotfiles/settings"},
        {"config/relative", "../dotfiles/settings", "dotfiles/settings"},
        {"config/chain", "relative", "dotfiles/settings"},
        {"config/dangling", "../dotfiles/new", "dotfiles/new"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.link);
        ASSERT_EQ(symlink(row.to.c_str(), dir.file(row.link).c_str()), 0);
        const std::string text = std::string("through ") + row.link + "\n";
        ASSERT_TRUE(replace_file(dir.file(row.link), text, error)) << error;
        struct stat st;
        ASSERT_EQ(lstat(dir.file(row.link).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
        EXPECT_EQ(read(dir.file(row.target)), text);
    }
    struct stat st;
    ASSERT_EQ(stat(dir.file("dotfiles/settings").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the target keeps its mode";
    EXPECT_EQ(names_in(dir.file("dotfiles")).size(), 2u) << "no temporary file left";
}

// A named pipe, a device: no saved game. Opening a named pipe used to wait for a writer (a
// child does it here, so that a wait fails the test instead of holding it).
TEST(Files, OnlyRegularFilesAreReadAndNothingWaits)
{
    testkit::ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string pipe = dir.file("x.starhop");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string &path : {pipe, std::string("/dev/null"), std::string("/dev/zero")}) {
        const testkit::Forked child = testkit::run_forked(
            [&] {
                std::string text, why;
                const bool ok = read_small_file(path, 1 << 20, text, why);
                _exit(ok ? 1 : why == "it is not a regular file" ? 0 : 2);
            },
            5000);
        EXPECT_EQ(child.status, 0) << path << ": 1 read, 2 another error, 137 it waited";
    }
}

// A save killed before its rename leaves its temporary file; the next save of that file
// removes it, and only such files: its own name, a dot and six letters or digits, a regular
// file, old enough that no save can still be writing it.
TEST(Files, TheNextSaveRemovesTemporaryFilesOfSavesCutShort)
{
    testkit::ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    testkit::ScratchDir elsewhere;
    ASSERT_TRUE(elsewhere.ok());
    std::string error;
    ASSERT_TRUE(replace_file(dir.file("g.starhop"), "old\n", error)) << error;
    ASSERT_TRUE(replace_file(elsewhere.file("target"), "kept\n", error)) << error;
    const timespec hours_ago[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};
    auto old_file = [&](const std::string &name) {
        ASSERT_TRUE(replace_file(dir.file(name), "part", error)) << error;
        ASSERT_EQ(utimensat(AT_FDCWD, dir.file(name).c_str(), hours_ago, 0), 0) << name;
    };
    old_file("g.starhop.AbC123");
    old_file("g.starhop.zz9ZZ9");
    const std::vector<std::string> kept = {
        "g.starhop.AbC12", "g.starhop.AbC1234", "g.starhop.AbC-23", "g.starhopxAbC123",
        "h.starhop.AbC123",
    };
    for (const std::string &name : kept)
        old_file(name);
    ASSERT_TRUE(replace_file(dir.file("g.starhop.Fresh1"), "a save under way", error));
    ASSERT_EQ(symlink(elsewhere.file("target").c_str(), dir.file("g.starhop.Link12").c_str()), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, dir.file("g.starhop.Link12").c_str(), hours_ago,
                        AT_SYMLINK_NOFOLLOW),
              0);
    ASSERT_EQ(mkdir(dir.file("g.starhop.Dir123").c_str(), 0700), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, dir.file("g.starhop.Dir123").c_str(), hours_ago, 0), 0);

    ASSERT_TRUE(replace_file(dir.file("g.starhop"), "new\n", error)) << error;
    EXPECT_EQ(read(dir.file("g.starhop")), "new\n");
    std::vector<std::string> left = kept;
    left.insert(left.end(), {"g.starhop", "g.starhop.Dir123", "g.starhop.Fresh1",
                             "g.starhop.Link12"});
    std::sort(left.begin(), left.end());
    std::vector<std::string> names = names_in(dir.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, left);
    EXPECT_EQ(read(elsewhere.file("target")), "kept\n");
}

// The disk fills up in the middle of the new file (a file size limit stands for it): the
// old file is whole, the partial new one is gone, and the error says why.
TEST(Files, AFailureInTheMiddleOfWritingLosesNothing)
{
    testkit::ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.file("game.starhop");
    const std::string old_text = "the game as it was\n";
    std::string error;
    ASSERT_TRUE(replace_file(path, old_text, error)) << error;

    const testkit::Forked child = testkit::run_forked([&] {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending us
        const rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string why;
        const bool ok = replace_file(path, std::string(100000, 'n'), why);
        _exit(ok ? 1 : why == "File too large" ? 0 : 2);
    });
    EXPECT_EQ(child.status, 0) << "1: the write did not fail; 2: another error; " << child.err;
    EXPECT_EQ(read(path), old_text);
    const std::vector<std::string> names = names_in(dir.path());
    EXPECT_EQ(names, std::vector<std::string>{"game.starhop"}) << "a temporary file was left";
}

}  // namespace
}  // namespace play
