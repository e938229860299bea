// The Connect dialog's fields without a display: what they start with and what they accept.
#include <gtest/gtest.h>

#include <string>

#include "net/connect_form.h"

namespace net {
namespace {

// Runs each row through read_form. An accepted row must give back its host, port and name exactly,
// with outer blanks gone: " 65535 " becomes the number 65535. A refused row must give its message
// and leave the port at 0.
TEST(ConnectForm, FieldsAreCheckedBeforeAnyLookupAndTheMessageNamesTheField)
{
    struct Row {
        ConnectForm form;
        bool ok;
        // Compared whole when ok is true, but only searched for within the message when it is
        // false, so a row may give just the part that matters.
        std::string host_or_error;  // the host taken, or the message
        int port;
        std::string name;
    };
    // Each refused row has one bad field, so its message shows which check fired. Several rows sit
    // on a limit: ports 1 and 65535 pass while 0 and 65536 fail, a host label of 64 letters is one
    // over what DNS allows, and a name of 100 characters is one over the 99 in the message.
    const Row rows[] = {
        {{"127.0.0.1", "7000", "ann"}, true, "127.0.0.1", 7000, "ann"},
        {{"  games.example.org ", " 65535 ", " bob "}, true, "games.example.org", 65535, "bob"},
        {{"my_host-2", "1", "x"}, true, "my_host-2", 1, "x"},
        {{"", "7000", "ann"}, false, "give the server's host name or address", 0, ""},
        {{"games example", "7000", "ann"}, false,
         "'games example' is no host name: use letters, digits, '-' and dots, or an address "
         "such as 192.0.2.7", 0, ""},
        {{"host:7000", "7000", "ann"}, false, "'host:7000' is no host name", 0, ""},
        {{"a..b", "7000", "ann"}, false, "'a..b' is no host name", 0, ""},
        {{".a", "7000", "ann"}, false, "'.a' is no host name", 0, ""},
        {{std::string(64, 'a') + ".b", "7000", "ann"}, false, "is no host name", 0, ""},
        {{"h", "0", "ann"}, false, "the port must be a number from 1 to 65535", 0, ""},
        {{"h", "65536", "ann"}, false, "the port must be a number from 1 to 65535", 0, ""},
        {{"h", "70 00", "ann"}, false, "the port must be a number from 1 to 65535", 0, ""},
        {{"h", "-7000", "ann"}, false, "the port must be a number from 1 to 65535", 0, ""},
        {{"h", "", "ann"}, false, "the port must be a number from 1 to 65535", 0, ""},
        {{"h", "7000", ""}, false, "the user name is empty", 0, ""},
        {{"h", "7000", "ann@home"}, false, "the user name may not contain '@'", 0, ""},
        {{"h", "7000", "a,b"}, false, "the user name may not contain ','", 0, ""},
        {{"h", "7000", std::string(100, 'n')}, false, "longer than 99 characters", 0, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.form.host + "|" + row.form.port + "|" + row.form.name);
        // Made anew for each row, so that values from an accepted row cannot satisfy the checks of
        // a later one.
        ConnectRequest request;
        std::string error;
        ASSERT_EQ(read_form(row.form, request, error), row.ok) << error;
        if (row.ok) {
            EXPECT_EQ(request.host, row.host_or_error);
            EXPECT_EQ(request.port, row.port);
            EXPECT_EQ(request.name, row.name);
        } else {
            EXPECT_NE(error.find(row.host_or_error), std::string::npos) << error;
            EXPECT_EQ(request.port, 0) << "a refused form gives nothing";
        }
    }
}

// Host and port stand or fall together: "h:0" has a usable host, yet its bad port brings back both
// localhost and 7000. The login name fills in only when no name is given; the refused "a@b" leaves
// the field empty even though the login is "ann".
TEST(ConnectForm, FirstFieldsComeFromTheResourcesOrTheLoginName)
{
    struct Row {
        // Pointers, so that a row can tell a missing value (null) from an empty one.
        const char *server, *name, *login;
        ConnectForm want;
    };
    const Row rows[] = {
        {nullptr, nullptr, "ann", {"localhost", "7000", "ann"}},
        {"10.0.0.7:7100", "bob", "ann", {"10.0.0.7", "7100", "bob"}},
        {" games.example.org : 80 ", nullptr, nullptr, {"games.example.org", "80", ""}},
        // A server resource that does not read leaves the default; so does a bad name.
        {"games.example.org", "a@b", "ann", {"localhost", "7000", ""}},
        {"h:0", nullptr, "ann", {"localhost", "7000", "ann"}},
        {"bad host:7000", nullptr, "", {"localhost", "7000", ""}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.server ? row.server : "(no server)");
        const ConnectForm form = initial_form(row.server, row.name, row.login);
        EXPECT_EQ(form.host, row.want.host);
        EXPECT_EQ(form.port, row.want.port);
        EXPECT_EQ(form.name, row.want.name);
    }
    std::string host, error;
    int port = 0;
    // initial_form hands back no message, so the wording for a server without a colon is checked
    // here directly.
    EXPECT_FALSE(parse_server("7000", host, port, error));
    EXPECT_EQ(error, "'7000' is not HOST:PORT");
}

}  // namespace
}  // namespace net
