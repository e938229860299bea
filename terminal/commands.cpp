// Parsing and checking the typed commands; one table names them all.
#include "terminal/commands.h"

#include <algorithm>

#include "protocol/codes.h"
#include "protocol/move_text.h"
#include "protocol/numbers.h"
#include "terminal/printable.h"

namespace terminal {

namespace {

// One row per command. The parser uses name and kind; usage, what and extension serve the help
// text alone, so an extension command is parsed whatever the server offers.
struct CommandInfo {
    const char *name;
    CommandKind kind;
    const char *usage;
    const char *what;
    bool extension;  // only a server with the protocol's extension serves it
};

// Help and command_names() keep this order. A new command that takes arguments also needs a case
// in parse_command(), whose default refuses them.
const CommandInfo kCommands[] = {
    {"help", CommandKind::kHelp, "help", "list the commands", false},
    {"who", CommandKind::kWho, "who", "count and list the users on line", false},
    {"invite", CommandKind::kInvite, "invite SLOT...",
     "start a round with these users (1, 2, 3 or 5 slots; you take seat 1)", false},
    {"accept", CommandKind::kAccept, "accept ROUND", "join the round you were invited to", false},
    {"decline", CommandKind::kDecline, "decline ROUND", "refuse an invitation", false},
    {"move", CommandKind::kMove, "move CELL CELL...",
     "move a piece: its cell, then every hole it lands on (cells as column,row: 11,3)", false},
    {"hint", CommandKind::kHint, "hint",
     "the computer's suggestion for your move, as a move command", false},
    {"say", CommandKind::kSay, "say TEXT", "send a line to the other players of your round", false},
    {"leave", CommandKind::kLeave, "leave", "leave the round you play in", false},
    {"end", CommandKind::kEnd, "end", "end the round you play in and free its number", false},
    {"rounds", CommandKind::kRounds, "rounds", "list the rounds being played and their players",
     true},
    {"watch", CommandKind::kWatch, "watch ROUND", "follow a round move by move, without a seat",
     true},
    {"unwatch", CommandKind::kUnwatch, "unwatch", "stop watching the round you watch", true},
    {"quit", CommandKind::kQuit, "quit", "close the connection and stop", false},
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A run of blanks counts as one gap and never gives an empty word: "  move 11,3   10,4 " gives
// "move", "11,3" and "10,4".
std::vector<std::string> split_words(const std::string &line)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i]))
            ++i;
        std::size_t end = i;
        while (end < line.size() && !is_blank(line[end]))
            ++end;
        // Blanks at the end of the line leave end equal to i, and nothing is added.
        if (end > i)
            words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

// What follows the command word, blanks around it removed.
std::string rest_of_line(const std::string &line)
{
    // Unlike split_words() this keeps the blanks inside the text: "say  hi   all " gives "hi
    // all".
    std::size_t i = 0;
    while (i < line.size() && is_blank(line[i]))
        ++i;
    while (i < line.size() && !is_blank(line[i]))
        ++i;
    while (i < line.size() && is_blank(line[i]))
        ++i;
    std::size_t end = line.size();
    // The bound at i matters when nothing follows the word: for "say" alone both are 3 and the
    // result is empty, which parse_say() refuses.
    while (end > i && is_blank(line[end - 1]))
        --end;
    return line.substr(i, end - i);
}

// Starts from a fresh Command, so numbers or cells taken before the error never travel with kBad.
Command bad(const std::string &error)
{
    Command command;
    command.kind = CommandKind::kBad;
    command.error = error;
    return command;
}

// Makes a typed word fit for an error message: a word of 20 characters is shown as its first 16
// and "...", so a very long one cannot flood the screen.
std::string shown(const std::string &word)
{
    const std::string out = printable(word.substr(0, 16), Charset::kAscii);
    return word.size() > 16 ? out + "..." : out;
}

Command parse_invite(Command command, const std::vector<std::string> &args)
{
    const std::size_t n = args.size();
    // The user takes a seat as well, so these counts make 2, 3, 4 or 6 players; four slots would
    // make five and are refused.
    if (n != 1 && n != 2 && n != 3 && n != 5)
        return bad("a round has 2, 3, 4 or 6 players: list 1, 2, 3 or 5 slots besides yours");
    for (const std::string &word : args) {
        int slot = 0;
        if (!protocol::parse_decimal(word, 3, slot) || slot < 1 || slot > protocol::kMaxSlot)
            return bad("'" + shown(word) + "' is no user slot: slots are 1 to 99 (see who)");
        // Compared as numbers with those already taken, so the check needs no second pass; the
        // order typed is kept.
        if (std::find(command.numbers.begin(), command.numbers.end(), slot) !=
            command.numbers.end())
            return bad("slot " + word + " is listed twice");
        command.numbers.push_back(slot);
    }
    return command;
}

Command parse_round_argument(Command command, const std::vector<std::string> &args,
                             const char *name)
{
    int round = 0;
    // The count is checked first, as args[0] does not exist when the word stands alone.
    if (args.size() != 1)
        return bad(std::string(name) + " takes one round number, as given in the invitation");
    if (!protocol::parse_decimal(args[0], 3, round) || round > protocol::kMaxRound ||
        (round == 0 && command.kind == CommandKind::kWatch))
        return bad("'" + shown(args[0]) + "' is no round number: rounds are 1 to 99");
    command.numbers.push_back(round);
    return command;
}

Command parse_move_argument(Command command, const std::vector<std::string> &args)
{
    if (args.size() < 2)
        return bad("move needs the piece's cell and at least one hole: move 11,3 10,4");
    // Checked before any cell is parsed, so the path never grows beyond the limit.
    if (args.size() > static_cast<std::size_t>(rules::kMaxPathCells))
        return bad("a move has at most " + std::to_string(rules::kMaxPathCells) + " cells");
    for (const std::string &word : args) {
        rules::Cell cell;
        std::string error;
        if (!protocol::parse_cell(word, cell, error))
            return bad(error);
        // parse_cell() has read the coordinates; this asks whether the board has a hole there.
        // Whether the move is allowed in the position is not looked at here.
        if (!rules::is_hole(cell.x, cell.y))
            return bad(rules::cell_text(cell) + " is not a hole: read the column off the numbers "
                                                "above or below the board, the row off its sides");
        command.path.push_back(cell);
    }
    return command;
}

Command parse_say(Command command, const std::string &text)
{
    if (text.empty())
        return bad("say needs some text");
    for (char c : text) {
        // Where char is signed, a byte such as 0xC3 would be negative and pass for a control
        // character; the cast lets UTF-8 text through. A tab inside the text is 0x09 and is
        // refused, although it separates words elsewhere.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            return bad("say text may not hold control characters");
    }
    command.text = text;
    return command;
}

}  // namespace

// Finds the first word in the table, then hands the other words to the parser for that kind. An
// empty or blank line gives kNone, which is no error.
Command parse_command(const std::string &line)
{
    const std::vector<std::string> words = split_words(line);
    if (words.empty())
        return Command();
    const CommandInfo *info = nullptr;
    // The match is exact, capitals included, and no two names are equal, so running on to the end
    // of the table finds the same entry.
    for (const CommandInfo &entry : kCommands)
        if (words[0] == entry.name)
            info = &entry;
    if (info == nullptr)
        return bad("unknown command '" + shown(words[0]) + "': type help for the list");

    Command command;
    command.kind = info->kind;
    const std::vector<std::string> args(words.begin() + 1, words.end());
    switch (info->kind) {
    case CommandKind::kInvite:
        return parse_invite(command, args);
    case CommandKind::kAccept:
    case CommandKind::kDecline:
    case CommandKind::kWatch:
        return parse_round_argument(command, args, info->name);
    case CommandKind::kMove:
        return parse_move_argument(command, args);
    case CommandKind::kSay:
        // Takes the line itself, since joining the words again would lose the user's spacing.
        return parse_say(command, rest_of_line(line));
    default:
        // The commands without arguments: "quit now" is refused rather than taken as quit.
        if (!args.empty())
            return bad(std::string(info->name) + " takes no arguments");
        return command;
    }
}

std::vector<std::string> command_names()
{
    std::vector<std::string> names;
    for (const CommandInfo &entry : kCommands)
        names.push_back(entry.name);
    return names;
}

std::string command_help(bool extension)
{
    std::string out = "commands:\n";
    for (const CommandInfo &entry : kCommands) {
        if (entry.extension && !extension)
            continue;
        std::string usage = entry.usage;
        // Pads the usage so that the descriptions line up, but would also cut a longer one. The
        // longest now, "move CELL CELL...", has 17 characters, which leaves three blanks.
        usage.resize(20, ' ');
        out += "  " + usage + entry.what + "\n";
    }
    return out;
}

}  // namespace terminal
