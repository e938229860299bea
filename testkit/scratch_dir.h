// A private scratch folder for a test's files (traces, logs), removed with all it holds at the
// end unless STARHOP_KEEP_TRACES is set.
#pragma once

#include <string>

namespace testkit {

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace testkit
