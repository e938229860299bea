// The code table's two directions: code to text, and a received line's text to its code.
#include "protocol/codes.h"

namespace protocol {

const char *code_text(Code code)
{
    for (const CodeEntry &entry : kCodes)
        if (entry.code == code)
            return entry.text;
    return "";
}

Code reply_code(const std::string &line)
{
    if (line.size() < 4)
        return kNoCode;
    for (const CodeEntry &entry : kCodes)
        if (entry.to_client && line.compare(0, 4, entry.text) == 0)
            return entry.code;
    return kNoCode;
}

}  // namespace protocol
