// Small files (see files.h): plain POSIX calls, every result checked.
#include "play/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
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

// The name of a temporary file mkostemp makes for path: its own name, ".", six letters or digits.
constexpr int kTemporaryLetters = 6;

std::string temporary_pattern(const std::string &path)
{
    return path + "." + std::string(kTemporaryLetters, 'X');
}

bool is_temporary_of(const std::string &name, const std::string &base)
{
    if (name.size() != base.size() + 1 + kTemporaryLetters ||
        name.compare(0, base.size(), base) != 0 || name[base.size()] != '.')
        return false;
    for (std::size_t i = base.size() + 1; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// A save cut short (the process killed before its rename) leaves its temporary file beside
// path. The next save of path removes such files: named as ours for this path, regular files
// of our own user, and older than any save takes (a younger one may be another process's save
// under way).
constexpr time_t kStaleSeconds = 60;

void remove_stale_temporaries(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const int dir = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    DIR *entries = fdopendir(dir);
    if (entries == nullptr) {
        close(dir);
        return;
    }
    const time_t now = time(nullptr);
    while (const dirent *entry = readdir(entries)) {
        struct stat st;
        if (is_temporary_of(entry->d_name, base) &&
            fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == geteuid() && st.st_mtime <= now - kStaleSeconds)
            unlinkat(dir, entry->d_name, 0);
    }
    closedir(entries);  // closes dir too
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

// The file a path stands for: a symbolic link (a settings file kept among a person's dotfiles)
// is followed to the file it names, existing or not, so that the link stays and its target is
// replaced. A loop of links is left as it is (the rename then replaces the first link).
std::string link_target(const std::string &path)
{
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        std::vector<char> named(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = readlink(at.c_str(), named.data(), named.size());
        if (n <= 0 || static_cast<size_t>(n) >= named.size())
            return at;
        const std::string to(named.data(), static_cast<size_t>(n));
        const std::string folder = folder_of(at);
        at = to[0] == '/' ? to : (folder == "/" ? "/" : folder + "/") + to;
    }
    return path;
}

}  // namespace

bool read_small_file(const std::string &path, size_t max_bytes, std::string &text,
                     std::string &error)
{
    // Without waiting: a named pipe would keep open() until something writes to it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = reason();
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        error = reason();
        close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        // A folder, a named pipe, a device: no saved game, and a device may never end.
        error = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "it is not a regular file";
        close(fd);
        return false;
    }
    std::string out;
    std::vector<char> buffer(65536);
    for (;;) {
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = reason();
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

bool replace_file(const std::string &given, const std::string &text, std::string &error)
{
    const std::string path = link_target(given);
    const mode_t mode = mode_for(path);
    remove_stale_temporaries(path);
    std::string temporary = temporary_pattern(path);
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
