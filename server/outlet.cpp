// The program's outlet (connections and standard output), the trace and reply lines.
#include "server/outlet.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "server/conn.h"
#include "server/tables.h"
#include "server/lineio.h"

namespace starhopd {

bool Outlet::send(int s, const char *bytes, int n) { return send_bytes(s, bytes, n); }

bool Outlet::connected(int s) { return s >= 0 && s < kTableSize && slots[s].conn.open; }

void Outlet::trace(const char *text, int n) { std::fwrite(text, 1, static_cast<size_t>(n), stdout); }

void Outlet::flush_trace() { std::fflush(stdout); }

namespace {

Outlet program_outlet;
Outlet *current = &program_outlet;

}  // namespace

Outlet &outlet() { return *current; }

void set_outlet(Outlet *replacement) { current = replacement ? replacement : &program_outlet; }

void trace(const char *format, ...)
{
    Outlet &out = outlet();
    if (!out.tracing())
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0)
        return;
    if (static_cast<size_t>(n) < sizeof text) {
        out.trace(text, n);
        return;
    }
    std::string longer(static_cast<size_t>(n) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(&longer[0], longer.size(), format, args);
    va_end(args);
    out.trace(longer.data(), n);
}

int send_reply(int s, const char *code, const char *text)
{
    char line[kLineSize];
    const int n = compose_reply(line, code, text);
    // A seat's token goes to its player alone: the trace, which a log file or a journal may
    // keep for others to read, shows where it stood.
    if (std::strcmp(code, protocol::code_text(protocol::kSeatToken)) == 0)
        trace("write to client: %s%s\n", code, " (the seat's token, not shown)\n");
    else
        trace("write to client: %s\n", line);
    if (outlet().send(s, line, n))
        return 1;
    trace("error on write to client");
    return 0;
}

}  // namespace starhopd
