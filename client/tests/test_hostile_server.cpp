// The game window against servers that misbehave, played by the test itself on a thread of its
// own (hostile_rig.h): one that never stops writing (operator text, chat, listings, declines,
// turns, ends and empty lines), and one that makes the window answer and never reads. The
// window must go on serving the player meanwhile (the Game menu posts, the board takes
// presses), keep only the last lines of its message area, and give up a server that takes
// nothing of what it sends, saying why. How fast, and in how much memory: bench/window_flood.
// gtest first: the X headers define None and Bool as macros.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <Xm/MessageB.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "client/shell.h"
#include "client/tests/gui_support.h"
#include "client/tests/hostile_rig.h"
#include "client/tests/in_process.h"
#include "client/view.h"

namespace client {
namespace {

HostileRig rig;

std::string messages()
{
    Widget text = rig.find("*room*messages");
    if (!text)
        return "";
    char *got = XmTextGetString(text);
    std::string out = got ? got : "";
    XtFree(got);
    return out;
}

class HostileServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool started = rig.start();
        ASSERT_TRUE(started) << "no Xvfb or no main window";
    }
    void TearDown() override
    {
        stop_ = true;
        if (writer_.joinable())
            writer_.join();
        Widget disconnect = rig.find("*room*disconnect");
        if (disconnect && XtIsSensitive(disconnect)) {
            rig.click(disconnect);
            rig.until([&] { return !XtIsSensitive(disconnect); });
        }
        Widget alert = rig.find("*alert");
        if (HostileRig::visible(alert)) {
            rig.click(XmMessageBoxGetChild(alert, XmDIALOG_OK_BUTTON));
            rig.until([&] { return !HostileRig::visible(alert); });
        }
    }

    std::thread writer_;
    std::atomic<bool> stop_{false};
    std::atomic<long> written_{0};
};

// A server that never stops writing: while it writes, the menu posts and the board takes a
// press; the message area keeps its last thousand lines and ends with the last line written.
TEST_F(HostileServer, AFloodNeverFreezesTheWindow)
{
    ASSERT_EQ(rig.connect(), "");
    // The server's side reads what the window sends (its user-list requests, two for every
    // seven lines it has read) as it writes, and stays at most 20,000 lines ahead of the
    // window: the kernel's buffers would hold megabytes more, which the window would still
    // have to read once the flood stops.
    testkit::LineClient &server = rig.server();
    writer_ = std::thread([this, &server] {
        long asked = 0;
        for (long n = 0; !stop_; ++n) {
            std::string chunk;
            for (int i = 0; i < 70; ++i)
                chunk += flood_line(n * 70 + i);
            if (!server.send(chunk, 60000))
                return;
            written_ += 70;
            do {
                std::string line;
                server.fill();
                while (server.take_line(line))
                    asked += line == protocol::user_count_line();
                if (written_ - asked * 7 / 2 > 20000)
                    testkit::sleep_ms(2);
            } while (!stop_ && written_ - asked * 7 / 2 > 20000);
        }
    });
    ASSERT_TRUE(rig.until([&] { return written_ > 5000; }));
    EXPECT_TRUE(rig.menu_posts()) << "the Game menu does not post and go while the server writes";
    XmTextSetString(input_field, const_cast<char *>("2"));
    new_game_enter_callback(input_field, nullptr, nullptr);
    click_cell(rig.display(), 11, 3);
    EXPECT_TRUE(rig.until([] { return table().game().path.size() == 1; }))
        << "the board does not take a press";
    EXPECT_FALSE(stop_) << "the flood went on meanwhile";
    ASSERT_TRUE(rig.until([&] { return written_ > 30000; }, 120000)) << "the window reads too slowly";
    stop_ = true;
    writer_.join();

    ASSERT_TRUE(server.send("The last line\n"));
    EXPECT_TRUE(rig.until([] {
        const std::string text = messages();
        return text.size() >= 21 && text.compare(text.size() - 21, 21, "Server: The last line") == 0;
    }, 120000)) << "the last line is not shown";
    const std::string text = messages();
    EXPECT_LE(std::count(text.begin(), text.end(), '\n') + 1, 1000) << "old lines stay";
    EXPECT_TRUE(XtIsSensitive(rig.find("*room*disconnect"))) << "a flood alone is no reason to go";
}

// A server that makes the window answer (every end of a round asks for the user list again)
// and never reads: past what may wait for it the window gives it up and says why.
TEST_F(HostileServer, AServerThatNeverReadsIsGivenUpWithAReason)
{
    ASSERT_EQ(rig.connect(4096), "");
    testkit::LineClient &server = rig.server();
    writer_ = std::thread([this, &server] {
        std::string chunk;
        for (int i = 0; i < 200; ++i)
            chunk += "0070\n";
        while (!stop_ && server.send(chunk, 1000))
            ++written_;
    });
    Widget alert = nullptr;
    ASSERT_TRUE(rig.until([&] { return HostileRig::visible(alert = rig.find("*alert")); }))
        << "the window never gives up the server";
    EXPECT_NE(xm_text_of(alert, XmNmessageString)
                  .find("Lost the connection to the server: the server has not read the last 64 "
                        "KiB we sent."),
              std::string::npos)
        << xm_text_of(alert, XmNmessageString);
    EXPECT_TRUE(rig.until([] {
        return messages().find("Lost the connection: the server has not read the last 64 KiB "
                               "we sent.") != std::string::npos;
    }));
    EXPECT_FALSE(XtIsSensitive(rig.find("*room*disconnect")));
    EXPECT_TRUE(rig.menu_posts());
}

}  // namespace
}  // namespace client
