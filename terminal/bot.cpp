// The bot: the room's notices turned into what a computer player does (see bot.h).
#include "terminal/bot.h"

#include <memory>

#include "protocol/move_text.h"

namespace terminal {

namespace {

using room::Kind;
using room::Notice;
using room::Phase;

std::string number(int value) { return std::to_string(value); }

// The reason becomes a log line, and done keeps on_server_line() from playing on in the same step.
void finish(BotStep &step, int status, const std::string &why)
{
    step.log.push_back(why);
    step.done = true;
    step.status = status;
}

}  // namespace

Bot::Bot(const std::string &name, const std::string &host_address, const BotSettings &settings)
    : room_(name, host_address)
{
    // The counter is shared because a std::function copies its closure when it is copied; all
    // copies then go on with one count. The first move is given 1.
    auto moves = std::make_shared<int>(0);
    choose_ = [settings, moves](const room::Room &room) {
        return computer_move(room, settings, ++*moves);
    };
}

Bot::Bot(const std::string &name, const std::string &host_address, Chooser choose)
    : room_(name, host_address), choose_(std::move(choose))
{
}

BotStep Bot::on_server_line(const std::string &line)
{
    BotStep step;
    // The room takes in the line first, and its notices are acted on before the checks below,
    // which therefore see the phase and turn those actions left behind.
    take(room_.on_server_line(line), step);
    if (!step.done && room_.phase() == Phase::kPlaying && !room_.rejoining() &&
        !room_.others_playing()) {
        // Nobody would see our moves: the round is over for us, and we free its number.
        const int round = room_.round();
        // The round number was read before end(), so the log line does not depend on what end()
        // leaves in the room.
        take(room_.end(), step);
        finish(step, 0, "nobody else plays in round " + number(round) + ": ended it");
    }
    // A step that has finished makes no move, even if the room still says it is our turn.
    if (!step.done && room_.my_turn())
        play(step);
    return step;
}

// Time passing can send requests, ask for a connection or end the bot, but moves are chosen in
// on_server_line() alone.
BotStep Bot::tick(long long now_ms)
{
    BotStep step;
    take(room_.tick(now_ms), step);
    return step;
}

BotStep Bot::connection_lost(long long now_ms)
{
    BotStep step;
    take(room_.connection_lost(now_ms), step);
    return step;
}

BotStep Bot::reconnected()
{
    BotStep step;
    take(room_.reconnected(), step);
    return step;
}

BotStep Bot::connect_failed(long long now_ms)
{
    BotStep step;
    take(room_.connect_failed(now_ms), step);
    return step;
}

BotStep Bot::closing()
{
    BotStep step;
    take(room_.closing(), step);
    return step;
}

// Both times are in milliseconds. The first goes to the room, which watches for quiet; the second
// is compared in act() with the limit that a quiet notice carries.
void Bot::set_patience(int quiet_ms, int give_up_ms)
{
    room_.set_quiet_ms(quiet_ms);
    give_up_ms_ = give_up_ms;
}

void Bot::take(const room::Output &output, BotStep &step)
{
    // An output's own requests go in before its notices are handled, so what the bot sends in
    // answer to a notice comes after them.
    step.sends.insert(step.sends.end(), output.sends.begin(), output.sends.end());
    // Once set, the wish for a connection stays: a later output in the same step cannot clear it.
    step.connect = step.connect || output.connect;
    for (const Notice &notice : output.notices)
        act(notice, step);
}

// Answers go through the room, and their output comes back through take(), so this method may be
// entered again before it returns. The step collects everything in that order.
void Bot::act(const Notice &n, BotStep &step)
{
    switch (n.kind) {
    case Kind::kWelcome:
        // Slot 0 means that the login got no place, and the bot ends with status 1.
        if (n.slot == 0)
            finish(step, 1, "the server is full");
        else
            step.log.push_back("logged in as user " + number(n.slot) + "; waiting for an invitation");
        break;
    case Kind::kInvitation: {
        const int round = n.invitation.round;
        const std::string from = n.invitation.members.empty() ? std::string("?")
                                                              : n.invitation.members[0].user;
        // The phase is asked as each notice is handled, not once per output, so an invitation is
        // judged after the answers to those before it.
        if (room_.phase() == Phase::kIdle) {
            step.log.push_back("accepted round " + number(round) + " from " + from);
            take(room_.accept(round), step);
        } else {
            step.log.push_back("declined round " + number(round) + " from " + from +
                               ": already in a round");
            take(room_.decline(round), step);
        }
        break;
    }
    case Kind::kRoundOff:
        step.log.push_back("round " + number(n.round) + " is off; waiting for an invitation");
        break;
    case Kind::kRoundStarted:
        step.log.push_back("round " + number(n.round) + " starts: " + number(n.players) +
                           " players, seat " + number(n.seat));
        break;
    case Kind::kBadStart:
        step.log.push_back("round " + number(n.round) + " cannot be played (" + n.reason +
                           "): left it; waiting for an invitation");
        break;
    case Kind::kMoved:
    case Kind::kMoveApplied:
        step.log.push_back("seat " + number(n.seat) + " moves " + protocol::encode_move(n.path));
        break;
    case Kind::kMemberLeft: step.log.push_back("seat " + number(n.seat) + " left"); break;
    case Kind::kSeatFinished: step.log.push_back("seat " + number(n.seat) + " has finished"); break;
    // Either notice ends the bot with status 0, whether its own seat is out of the round or the
    // whole game is over.
    case Kind::kOutOfRound:
    case Kind::kGameOver: finish(step, 0, "all pieces home: round " + number(n.round) + " is over");
        break;
    case Kind::kEndedByMember:
        finish(step, 0, "round " + number(n.round) + " was ended by another player");
        break;
    case Kind::kRoundQuiet: {
        const std::string quiet = number(n.limit / 1000) + " s";
        // The limit is how long the round has been quiet, in milliseconds. With the default of
        // 300000, a notice at 60000 is logged as "60 s" and the bot stays; at 300000 it goes on to
        // the branches below.
        if (n.limit < give_up_ms_) {
            step.log.push_back("nothing has come from round " + number(n.round) + " for " +
                               quiet + "; the server still lists its players");
        } else if (room_.phase() == Phase::kPlaying) {
            // Leaving a round in play finishes the bot. The request is in the step together with
            // done, so it has to be sent before the connection is closed.
            take(room_.leave(), step);
            finish(step, 0, "nothing came from round " + number(n.round) + " for " + quiet +
                                ": left it");
        } else if (room_.phase() == Phase::kAwaitingStart) {
            step.log.push_back("round " + number(n.round) + " did not start in " + quiet +
                               ": declined it; waiting for an invitation");
            // Here the bot is not done: the round had not begun, and it can still accept another
            // invitation.
            take(room_.decline(n.round), step);
        }
        break;
    }
    case Kind::kConnectionLost:
        step.log.push_back("connection lost; reconnecting to get seat " + number(n.seat) +
                           " of round " + number(n.round) + " back");
        break;
    case Kind::kRejoined:
        // For this notice the limit is a count of moves, not a time.
        step.log.push_back("back in round " + number(n.round) + " at seat " + number(n.seat) +
                           " after " + number(n.limit) + " moves");
        break;
    case Kind::kRejoinFailed:
        // The bot ends with status 1, since it did not see its round through; the reason is added
        // when there is one.
        finish(step, 1, "could not get back into round " + number(n.round) +
                            (n.reason.empty() ? std::string() : " (" + n.reason + ")"));
        break;
    case Kind::kSeatAway:
        step.log.push_back("seat " + number(n.seat) + " is away for up to " +
                           number(n.seconds) + " s");
        break;
    case Kind::kSeatBack: step.log.push_back("seat " + number(n.seat) + " is back"); break;
    case Kind::kTurnTimeOut:
        // An idle room after the time-out means that the bot is no longer in a round, so it
        // finishes. In other phases the time-out is logged and play goes on.
        if (room_.phase() == Phase::kIdle)
            finish(step, 0, "ran out of time in round " + number(n.round));
        else
            step.log.push_back("seat " + number(n.seat) + " ran out of time");
        break;
    case Kind::kRefused:
        finish(step, 1, "refused: " + n.reason);  // never for a move the rules accept
        break;
    // Other kinds need nothing from the bot and leave the step as it is.
    default: break;
    }
}

void Bot::play(BotStep &step)
{
    // The chooser sees the room as it stands after the server line and its notices, and runs to
    // its end before the step is returned.
    const rules::Path path = choose_(room_);
    if (path.empty()) {
        const int round = room_.round();
        // With no move to make, leaving gives up the seat so that the round does not wait for it.
        take(room_.leave(), step);
        finish(step, 0, "no legal move: left round " + number(round));
        return;
    }
    // The move goes through the room like any other action, so the notices it answers with are
    // logged, or finish the bot, in this same step.
    take(room_.move(path), step);
}

}  // namespace terminal
