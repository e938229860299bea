// Scratch folders under $TMPDIR (or /tmp).
#include "testkit/scratch_dir.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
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
    if (DIR *dir = opendir(path_.c_str())) {
        while (dirent *entry = readdir(dir))
            if (entry->d_name[0] != '.')
                unlink((path_ + "/" + entry->d_name).c_str());
        closedir(dir);
    }
    rmdir(path_.c_str());
}

}  // namespace testkit
