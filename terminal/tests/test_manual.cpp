// The manual page starhop-client(6) shows what the client shows: its board example is the
// picture the client prints at the start of a game of two, and every move it gives as an
// example is legal there, typed as the page writes it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "terminal/board_view.h"
#include "terminal/commands.h"

namespace {

std::string manual_page()
{
    const char *path = std::getenv("STARHOP_CLIENT_MANUAL");
    if (path == nullptr)
        return "";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of the page's first example block (.EX to .EE), each ended by a newline.
std::string first_example(const std::string &page)
{
    const std::size_t start = page.find("\n.EX\n");
    if (start == std::string::npos)
        return "";
    const std::size_t body = start + 5;
    const std::size_t end = page.find(".EE\n", body);
    return end == std::string::npos ? "" : page.substr(body, end - body);
}

}  // namespace

TEST(Manual, TheBoardExampleIsTheClientsPicture)
{
    const std::string page = manual_page();
    ASSERT_FALSE(page.empty()) << "STARHOP_CLIENT_MANUAL names no readable page";
    int board[rules::kCells];
    rules::initialize(board, 2);
    terminal::BoardView view;
    view.board = board;
    view.names[1] = "ann";
    view.names[4] = "bob";
    EXPECT_EQ(first_example(page), terminal::board_picture(view));
}

TEST(Manual, EveryMoveExampleIsLegalForSeatOneAtTheStart)
{
    const std::string page = manual_page();
    ASSERT_FALSE(page.empty()) << "STARHOP_CLIENT_MANUAL names no readable page";
    int board[rules::kCells];
    rules::initialize(board, 2);
    const std::regex example("move( [0-9]+,[0-9]+)+");
    int examples = 0;
    for (std::sregex_iterator it(page.begin(), page.end(), example), end; it != end; ++it) {
        const terminal::Command command = terminal::parse_command(it->str());
        ASSERT_EQ(command.kind, terminal::CommandKind::kMove) << it->str() << ": " << command.error;
        std::string error;
        EXPECT_TRUE(rules::check_path(board, 1, command.path, error)) << it->str() << ": " << error;
        ++examples;
    }
    EXPECT_GE(examples, 2);
}
