// The code table read back: a received line's text to its code (code_text is in the header).
#include "protocol/codes.h"

namespace protocol {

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
