// Scratch folders under $TMPDIR (or /tmp).
#include "testkit/scratch_dir.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace testkit {

ScratchDir::ScratchDir()
{
    const char *tmp = std::getenv("TMPDIR");
    const std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/starhop-test-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()))
        path_ = name.data();
}

ScratchDir::~ScratchDir()
{
    if (path_.empty() || std::getenv("STARHOP_KEEP_TRACES"))
        return;
    // Everything a test made in it: dot-files (a history file), folders and their contents;
    // a symbolic link goes, never what it points to.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace testkit
