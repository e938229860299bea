// The manual page as the Help window shows it: mandoc's overstrikes taken out, the page cut into
// its sections and subsections, and the page built into the program holding the parts the
// Help menu and the dialogs show.
#include "play/manual.h"

#include <gtest/gtest.h>

namespace play {
namespace {

// A page as mandoc renders it, in small: bold by overstriking, underline by "_" and a
// backspace, a running head and foot.
const char kRendered[] =
    "STARHOP(6)          Games          STARHOP(6)\n"
    "\n"
    "N\bNA\bAM\bME\bE\n"
    "       starhop - checkers\n"
    "\n"
    "D\bDE\bES\bSC\bCR\bRI\bIP\bPT\bTI\bIO\bON\bN\n"
    "       Two to six _\bp_\bl_\ba_\by_\be_\br_\bs.\n"
    "\n"
    "   S\bSt\bta\bar\brt\bti\bin\bng\bg a\ba g\bga\bam\bme\be\n"
    "       Choose N\bNe\bew\bw G\bGa\bam\bme\be.\n"
    "\n"
    "           an indented line\n"
    "\n"
    "   Leaving\n"
    "       Exit asks first.\n"
    "\n"
    "OPTIONS\n"
    "       -server host:port\n"
    "\n"
    "starhop 0.1          2026-12-22          STARHOP(6)\n";

TEST(Manual, OverstrikesGoAndThePageIsCutIntoItsParts)
{
    const std::string plain = plain_manual(kRendered);
    EXPECT_EQ(plain.find('\b'), std::string::npos);
    EXPECT_NE(plain.find("Two to six players."), std::string::npos) << plain;

    const std::vector<ManualPart> parts = manual_parts(plain);
    std::string titles;
    for (const ManualPart &part : parts)
        titles += std::to_string(part.level) + " " + part.title + "\n";
    EXPECT_EQ(titles, "1 NAME\n1 DESCRIPTION\n2 Starting a game\n2 Leaving\n1 OPTIONS\n");

    EXPECT_EQ(manual_part(plain, "Starting a game"),
              "   Starting a game\n       Choose New Game.\n\n           an indented line\n");
    EXPECT_EQ(manual_part(plain, "DESCRIPTION"),
              "DESCRIPTION\n       Two to six players.\n\n   Starting a game\n"
              "       Choose New Game.\n\n           an indented line\n\n   Leaving\n"
              "       Exit asks first.\n");
    EXPECT_EQ(manual_part(plain, "OPTIONS"), "OPTIONS\n       -server host:port\n")
        << "the running foot belongs to no part";
    EXPECT_EQ(manual_part(plain, "starting a game"), "");
    EXPECT_TRUE(manual_parts("").empty());
}

// The page built in is starhop(6) itself: the parts the Help window and the dialogs' Help
// buttons name are there, without a trace of the overstrikes.
TEST(Manual, TheBuiltInPageHasThePartsTheHelpShows)
{
    const std::string &page = manual_text();
    EXPECT_EQ(page.find('\b'), std::string::npos);
    for (const char *title : {"DESCRIPTION", "Starting a game", "Entering a move",
                              "Playing against the computer", "Playing over the network",
                              "Saving and opening games", "Leaving", "RESOURCES"})
        EXPECT_NE(manual_part(page, title), "") << title;
}

}  // namespace
}  // namespace play
