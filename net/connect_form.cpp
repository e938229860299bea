// The Connect dialog's fields: defaults and checks (see connect_form.h).
#include "net/connect_form.h"

#include <cctype>

#include "protocol/numbers.h"
#include "protocol/requests.h"

namespace net {

namespace {

// Checks the text of the host, port and user name fields and turns it into values a connection can
// be opened with. Both read_form() and parse_server() go through the same check_host() and
// parse_port(), so typed fields and the server resource obey the same rules. The first check to
// fail supplies the message.
constexpr std::size_t kMaxHostChars = 253;
constexpr std::size_t kMaxLabelChars = 63;

std::string trimmed(const std::string &text)
{
    // Text of blanks only has to return early: substr() would throw for a start of npos.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool label_character(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

}  // namespace

bool parse_port(const std::string &text, int &port, std::string &error)
{
    if (!protocol::parse_port(trimmed(text), port)) {
        error = "the port must be a number from 1 to 65535";
        return false;
    }
    return true;
}

bool check_host(const std::string &host, std::string &error)
{
    // The test for empty comes first, as front() and back() need at least one character.
    bool ok = !host.empty() && host.size() <= kMaxHostChars && host.front() != '.' &&
              host.back() != '.';
    std::size_t label = 0;
    for (char c : host) {
        if (c == '.') {
            ok = ok && label > 0;  /* an empty label */
            label = 0;
        } else {
            // Counts the character while testing it, so the 64th of a label fails. Once ok is
            // false it stays false, and the count no longer matters.
            ok = ok && label_character(c) && ++label <= kMaxLabelChars;
        }
    }
    if (!ok)
        error = host.empty() ? std::string("give the server's host name or address")
                             : "'" + host + "' is no host name: use letters, digits, '-' and "
                               "dots, or an address such as 192.0.2.7";
    return ok;
}

bool parse_server(const std::string &text, std::string &host, int &port, std::string &error)
{
    // Splits at the last colon: "a:b:7000" leaves the host "a:b", which check_host() refuses for
    // its colon.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        error = "'" + text + "' is not HOST:PORT";
        return false;
    }
    const std::string name = trimmed(text.substr(0, colon));
    if (!check_host(name, error) || !parse_port(text.substr(colon + 1), port, error))
        return false;
    host = name;
    return true;
}

ConnectForm initial_form(const char *server, const char *name, const char *login)
{
    ConnectForm form;
    std::string host = kDefaultServerHost, error;
    int port = kDefaultServerPort;
    // After a failure both defaults are put back together, so the form never pairs a host from one
    // source with a port from another.
    if (server != nullptr && !parse_server(server, host, port, error)) {
        host = kDefaultServerHost;
        port = kDefaultServerPort;
    }
    form.host = host;
    form.port = std::to_string(port);
    // A name that is set but blank does not fall back to the login name; only a null one does.
    const std::string user = trimmed(name != nullptr ? name : login != nullptr ? login : "");
    if (protocol::check_user_name(user, error))
        form.name = user;
    return form;
}

bool read_form(const ConnectForm &form, ConnectRequest &out, std::string &error)
{
    ConnectRequest request;
    request.host = trimmed(form.host);
    request.name = trimmed(form.name);
    if (!check_host(request.host, error))
        return false;
    if (!parse_port(form.port, request.port, error))
        return false;
    if (!protocol::check_user_name(request.name, error))
        return false;
    // Copied only once all three fields have passed, so a failure leaves out untouched.
    out = request;
    return true;
}

}  // namespace net
