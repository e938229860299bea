// Everything that can be read from a descriptor now (until end of input, or until a
// non-blocking descriptor has nothing more).
#pragma once

#include <unistd.h>

#include <string>

inline std::string drain(int fd)
{
    std::string got;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        got.append(buf, static_cast<size_t>(n));
    return got;
}
