// Line I/O, reply writing, fatal error reports and the host look-up.
#include "server/lineio.h"
#include "server/outlet.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace starhopd {

// ---- reading and writing ---------------------------------------------------------------

int readline(int fd, char *buf, int size)
{
    int stored = 0;
    // One byte is kept for the terminator. With size 5, "abcdef\n" is stored as "abcd", and the
    // next call returns "ef\n".
    while (stored < size - 1) {
        char c;
        const ssize_t got = read(fd, &c, 1);
        if (got < 0)
            return -1;  // what was stored stays, unterminated
        // Input that ends in mid-line still yields the bytes read so far, without a newline; the
        // next call then reports the end with 0.
        if (got == 0) {
            if (stored == 0)
                return 0;
            break;
        }
        buf[stored++] = c;
        if (c == '\n')
            break;
    }
    if (size > 0)
        buf[stored] = '\0';
    return stored;
}

int writen(int fd, const char *buf, int count)
{
    // A write may take only part of the bytes: of 10 it may take 6, and the next pass sends the
    // other 4. A result of 0 stops the loop too, or it could spin for ever.
    int left = count;
    while (left > 0) {
        const ssize_t put = write(fd, buf, static_cast<size_t>(left));
        if (put <= 0)
            return static_cast<int>(put);
        left -= static_cast<int>(put);
        buf += put;
    }
    return count > 0 ? count : 0;
}

int signal_code(const char *line)
{
    // The copy keeps atoi from reading on into the fields: "10302" gives 1030, not 10302. A
    // shorter line stops at its terminator, and one that starts with no number gives 0.
    char code[5];
    int i = 0;
    for (; i < 4 && line[i] != '\0'; ++i)
        code[i] = line[i];
    code[i] = '\0';
    return std::atoi(code);
}

int compose_reply(char out[kLineSize], const char *code, const char *text)
{
    // Room for the newline is kept back, so an over-long text loses its tail, not its end.
    const std::size_t room = kLineSize - 2;
    // The code takes its share of the room first and the text gets the rest, so n never passes
    // kLineSize - 2 and the terminator lands at kLineSize - 1 at the latest. A text that brings
    // its own newline gets a second one, which makes an empty line.
    std::size_t n = strnlen(code, room);
    std::memcpy(out, code, n);
    const std::size_t more = strnlen(text, room - n);
    std::memcpy(out + n, text, more);
    n += more;
    out[n] = '\n';
    out[n + 1] = '\0';
    return static_cast<int>(n) + 1;
}

int write_to_client(int fd, const char *code, const char *text)
{
    char line[kLineSize];
    const int n = compose_reply(line, code, text);
    trace("write to client: %s\n", line);
    // n is at least 1 for the newline, so a result of 0 or -1 from writen cannot pass for success.
    if (writen(fd, line, n) == n)
        return 1;
    trace("error on write to client");
    return 0;
}

// ---- fatal error reports ---------------------------------------------------------------

namespace {

char msgstr[200];

void report(const char *format, va_list args)
{
    const int saved = errno;  // the message itself must not change the error shown
    std::vfprintf(stderr, format, args);
    errno = saved;
    my_perror();
}

}  // namespace

int sys_err_count()
{
    // 0 means not counted yet; the result is at least 1, so the scan runs once. It doesn't stop at
    // the first number without a message, because the numbers can have gaps.
    static int count = 0;
    if (count == 0) {
        int highest = 0;
        for (int e = 1; e < 4096; ++e)
            if (strerrordesc_np(e) != nullptr)
                highest = e;
        count = highest + 1;
    }
    return count;
}

const char *sys_err_str()
{
    // Taken before the calls below can change errno, and put back at the end so the caller still
    // finds the same error.
    const int e = errno;
    if (e == 0)
        msgstr[0] = '\0';
    else if (e > 0 && e < sys_err_count())
        std::snprintf(msgstr, sizeof msgstr, "(%s)", std::strerror(e));
    else
        std::snprintf(msgstr, sizeof msgstr, "(errno = %d)", e);
    errno = e;
    return msgstr;
}

void my_perror()
{
    std::fprintf(stderr, " %s\n", sys_err_str());
}

void err_sys(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    report(format, args);
    va_end(args);
    std::exit(1);
}

void err_dump(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    report(format, args);
    va_end(args);
    // abort does not promise to flush the streams, so buffered output is written out first.
    std::fflush(stdout);
    std::fflush(stderr);
    std::abort();
}

// ---- host look-up ----------------------------------------------------------------------

namespace {

bool system_address_of(const char *name, in_addr *out)
{
    addrinfo hints{};
    // Asking for IPv4 alone is what makes the cast to sockaddr_in below valid. The first address
    // in the list is used, and it is copied before the list is freed.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    const bool found = getaddrinfo(name, nullptr, &hints, &list) == 0 && list != nullptr;
    if (found)
        *out = reinterpret_cast<sockaddr_in *>(list->ai_addr)->sin_addr;
    if (list != nullptr)
        freeaddrinfo(list);
    return found;
}

bool system_knows_address(const in_addr &address)
{
    sockaddr_in dotted{};
    dotted.sin_family = AF_INET;
    dotted.sin_addr = address;
    char host[NI_MAXHOST];
    // NI_NAMEREQD makes the call fail when the address has no name; without it the dotted text
    // would come back as a success.
    return getnameinfo(reinterpret_cast<sockaddr *>(&dotted), sizeof dotted, host, sizeof host,
                       nullptr, 0, NI_NAMEREQD) == 0;
}

}  // namespace

const Resolver &system_resolver()
{
    static const Resolver resolver = {system_address_of, system_knows_address};
    return resolver;
}

int hostname_to_ip_addr(const char *name, char *out, const Resolver &resolver)
{
    in_addr found{};
    bool ok = false;
    if (inet_pton(AF_INET, name, &found) == 1)
        ok = resolver.knows_address(found);  // a dotted address counts only when it has a name
    else
        ok = resolver.address_of(name, &found);
    if (!ok) {
        trace("host information for %s not found\n", name);
        return 0;
    }
    inet_ntop(AF_INET, &found, out, INET_ADDRSTRLEN);
    return 1;
}

}  // namespace starhopd
