// Strict decimal numbers: what is taken, what is refused, and that a refusal leaves the value.
#include <gtest/gtest.h>

#include "protocol/numbers.h"

TEST(Numbers, DecimalTakesOnlyDigitsUpToTheWidth)
{
    // The literal "\x80" "1" is in two parts because a hex escape would otherwise take the 1 as a
    // further digit. Leading zeros are fine within the width: "07" gives 7.
    struct Case {
        const char *text;
        std::size_t max_digits;
        bool ok;
        int value;
    } const cases[] = {
        {"0", 2, true, 0},     {"07", 2, true, 7},   {"24", 2, true, 24},
        {"999", 3, true, 999}, {"123", 2, false, 0}, {"", 2, false, 0},
        {"-1", 2, false, 0},   {"+1", 2, false, 0},  {" 1", 2, false, 0},
        {"1 ", 2, false, 0},   {"1a", 2, false, 0},  {"\x80" "1", 2, false, 0},
        {"9999999999", 10, false, 0},  // wider than an int holds
    };
    for (const Case &c : cases) {
        // No accepted text can give -5, so finding it afterwards proves that the refusal left the
        // value alone.
        int value = -5;
        EXPECT_EQ(protocol::parse_decimal(c.text, c.max_digits, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -5) << c.text;
    }
}

TEST(Numbers, PortIsOneTo65535)
{
    // Five digits is the widest port, leading zeros included: "00080" is accepted, "100000" is too
    // long, and 65536 is one past the range.
    struct Case {
        const char *text;
        bool ok;
    } const cases[] = {
        {"1", true}, {"7000", true}, {"65535", true}, {"00080", true},
        {"0", false}, {"65536", false}, {"99999", false}, {"100000", false}, {"", false},
        {"70 00", false},
    };
    for (const Case &c : cases) {
        int port = -5;
        EXPECT_EQ(protocol::parse_port(c.text, port), c.ok) << c.text;
        EXPECT_TRUE(c.ok || port == -5) << c.text << " set the port to " << port;
    }
}
