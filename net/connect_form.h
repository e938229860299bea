// The Connect dialog's three fields as pure code: what they start with and what they must hold.
//
// The fields start from the resources (server "HOST:PORT", userName; the -server and -name
// options set them) or, for the name, the user's login name; later the dialog shows what was
// last used in this run. read_form() checks the fields before anything is looked up, so that
// a typing error gets a message naming the field at once. Start reading at read_form().
#pragma once

#include <string>

namespace net {

// Used when no resource names a server: a server on this machine on the port the guides use.
constexpr const char *kDefaultServerHost = "localhost";
constexpr int kDefaultServerPort = 7000;

struct ConnectForm {
    std::string host, port, name;
};

struct ConnectRequest {
    std::string host;
    int port = 0;
    std::string name;
};

// A port as typed: 1 to 65535 in decimal digits, blanks around allowed.
bool parse_port(const std::string &text, int &port, std::string &error);

// A host as typed: a host name (letters, digits, '-', '_' and dots between labels of 1 to 63
// characters, at most 253 in all) or a dotted IPv4 address. Only the form is judged; whether
// the name exists is for the lookup to find out.
bool check_host(const std::string &host, std::string &error);

// "HOST:PORT", the form of the server resource.
bool parse_server(const std::string &text, std::string &host, int &port, std::string &error);

// The fields the dialog opens with the first time. server and name are the resources (null
// when unset); login is the user's login name, used when name is unset. A server resource
// that does not read leaves the default server; a name the server would refuse, an empty one.
ConnectForm initial_form(const char *server, const char *name, const char *login);

// The three fields checked: blanks around them are dropped; false with a message that names
// the field otherwise.
bool read_form(const ConnectForm &form, ConnectRequest &out, std::string &error);

}  // namespace net
