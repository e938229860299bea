// Line I/O, reply writing, fatal error reports and the host look-up of starhopd.
//
// Blocking helpers over plain descriptors; the main loop's own non-blocking buffers live in
// conn.h and cut lines exactly as readline() does. Every function reports through its result
// except err_sys and err_dump, which end the process.
#pragma once

#include <netinet/in.h>

#include <cstddef>

#include "protocol/codes.h"

namespace starhopd {

// A line buffer holds at most kLineSize - 1 characters and a terminator.
using protocol::kLineSize;

// One line into buf (room for size bytes): bytes stored, 0 at end of input before any byte,
// -1 when a read failed. Reads one byte per call so nothing past the line is consumed.
int readline(int fd, char *buf, int size);

// All count bytes: count on success, else the result of the write that failed (0 or -1).
int writen(int fd, const char *buf, int count);

// The number formed by the first four characters of a line, as the C library reads it.
int signal_code(const char *line);

// code + text + newline into out (kLineSize bytes); a text too long for the buffer is cut so
// the line still ends in its newline. Returns the line's length.
int compose_reply(char out[kLineSize], const char *code, const char *text);

// Composes, traces and sends one reply line: 1 when it was written whole, else 0.
int write_to_client(int fd, const char *code, const char *text);

[[noreturn]] void err_sys(const char *format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void err_dump(const char *format, ...) __attribute__((format(printf, 1, 2)));
void my_perror();

// The error text for errno: "" for 0, "(message)" inside the C library's table, otherwise
// "(errno = N)". Returns a static buffer that the next call overwrites.
const char *sys_err_str();

// One past the highest errno the C library has a message for.
int sys_err_count();

// The two questions the host look-up asks the system's resolver. Tests give answers of their
// own, so that nothing depends on the machine's hosts file or name service.
struct Resolver {
    bool (*address_of)(const char *name, in_addr *out);  // a name's IPv4 address
    bool (*knows_address)(const in_addr &address);       // a reverse look-up finds a name
};
const Resolver &system_resolver();

// Dotted-quad IPv4 address of a host name or dotted address into out (16 bytes at least):
// 1 on success, 0 when the host is not found (out is left alone).
int hostname_to_ip_addr(const char *name, char *out, const Resolver &resolver = system_resolver());

}  // namespace starhopd
