// Strict decimal numbers (see numbers.h).
#include "protocol/numbers.h"

namespace protocol {

bool parse_decimal(const std::string &text, std::size_t max_digits, int &value)
{
    // max_digits beyond 9 could overflow an int; no field of the protocol is that wide.
    if (text.empty() || text.size() > max_digits || text.size() > 9)
        return false;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    value = n;
    return true;
}

bool parse_port(const std::string &text, int &port)
{
    int n = 0;
    if (!parse_decimal(text, 5, n) || n < 1 || n > 65535)
        return false;
    port = n;
    return true;
}

}  // namespace protocol
