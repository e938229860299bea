// Small files (see files.h): plain POSIX calls, every result checked.
#include "play/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace play {

namespace {

std::string reason() { return std::strerror(errno); }

// The folder a path names its file in, for the temporary file and the folder's own flush.
std::string folder_of(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool write_all(int fd, const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

mode_t mode_for(const std::string &path)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool read_small_file(const std::string &path, size_t max_bytes, std::string &text,
                     std::string &error)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = reason();
        return false;
    }
    std::string out;
    std::vector<char> buffer(65536);
    for (;;) {
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = reason();  // a folder gives "Is a directory" here
            close(fd);
            return false;
        }
        if (n == 0)
            break;
        out.append(buffer.data(), static_cast<size_t>(n));
        if (out.size() > max_bytes) {
            error = "it is too large";
            close(fd);
            return false;
        }
    }
    close(fd);
    text = std::move(out);
    return true;
}

bool replace_file(const std::string &path, const std::string &text, std::string &error)
{
    const mode_t mode = mode_for(path);
    std::string temporary = path + ".XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = reason();
        return false;
    }
    temporary = name.data();
    bool ok = write_all(fd, text) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    if (!ok)
        error = reason();
    if (close(fd) != 0 && ok) {
        error = reason();
        ok = false;
    }
    if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
        error = reason();
        ok = false;
    }
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int dir = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

}  // namespace play
