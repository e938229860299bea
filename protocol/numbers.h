// Strict decimal numbers as the clients read them: a coordinate of a move text, a round or slot
// typed in a command, a port given on the command line or in the Connect dialog. Only digits,
// at least one, no sign and no blanks; the caller trims what its input allows around them.
#pragma once

#include <cstddef>
#include <string>

namespace protocol {

// 1 to max_digits decimal digits and nothing else; value is set only on success.
bool parse_decimal(const std::string &text, std::size_t max_digits, int &value);

// A TCP port: parse_decimal of at most 5 digits, from 1 to 65535.
bool parse_port(const std::string &text, int &port);

}  // namespace protocol
