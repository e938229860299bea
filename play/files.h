// Reading a small file within a limit, and replacing a file so that a failure never loses it.
#pragma once

#include <cstddef>
#include <string>

namespace play {

// The whole file, when it is a regular file that can be read and holds at most max_bytes;
// otherwise false with error, a reason for a person ("No such file or directory", "it is too
// large", "it is not a regular file"). It never waits: a named pipe is refused at once.
bool read_small_file(const std::string &path, size_t max_bytes, std::string &text,
                     std::string &error);

// Writes text to a new file beside path, flushes it to the disk and renames it over path: path
// holds either its old content or all of text, never a part. On failure the new file is
// removed and false comes back with error. A new file gets the mode an existing one had, else
// the one the process's umask gives. The new file is named path, a dot and six letters or
// digits; such files that earlier saves left behind when they were cut short (killed before
// their rename) are removed first: regular files of our own user, a minute old or more. A
// path that is a symbolic link is followed: the link stays, the file it names is replaced.
bool replace_file(const std::string &path, const std::string &text, std::string &error);

}  // namespace play
