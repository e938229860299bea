// Shared set-up of the abuse tests: the real starhopd from STARHOPD_BINARY on a free loopback
// port, its trace in a scratch directory, and the checks made when it is stopped.
#pragma once

#include "bench/support.h"
#include "protocol/replies.h"
#include "protocol/requests.h"
#include "testkit/clock.h"
#include "testkit/scratch_dir.h"
#include "testkit/server_process.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

inline std::string starhopd_binary()
{
    const char *path = std::getenv("STARHOPD_BINARY");
    return path ? path : "";
}

// Starts starhopd in the test body (an assertion must end the test, so it is no function).
#define START_STARHOPD(server, scratch)                                                      \
    do {                                                                                     \
        ASSERT_FALSE(starhopd_binary().empty()) << "STARHOPD_BINARY is not set";             \
        ASSERT_TRUE((server).start(starhopd_binary(), (scratch).file("trace")))              \
            << "starhopd did not start listening: " << (server).why()                       \
            << "; stderr: " << (server).error_output();                                      \
    } while (0)

// Ends standard input: the server must exit by itself, normally, with no sanitizer report.
inline void expect_clean_end(testkit::ServerProcess &server)
{
    ASSERT_TRUE(server.running()) << "starhopd died during the test; stderr:\n"
                                  << server.error_output();
    bool by_itself = server.stop(20000);
    int status = server.process().raw_status();
    std::string errors = server.error_output();
    EXPECT_TRUE(by_itself) << "starhopd did not end with its standard input";
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status << "; stderr:\n" << errors;
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
}

// Logs in n clients named after a prefix; their slots into *slots.
inline ::testing::AssertionResult log_in_all(std::vector<bench::LineClient> &clients, int port,
                                             const std::string &prefix, std::vector<int> *slots)
{
    for (size_t i = 0; i < clients.size(); ++i) {
        if (!clients[i].connect_to(port))
            return ::testing::AssertionFailure() << prefix << i << " could not connect";
        int slot = bench::login(clients[i], prefix + std::to_string(i), "127.0.0.1");
        if (slot <= 0)
            return ::testing::AssertionFailure() << prefix << i << " got no 0010";
        if (slots)
            slots->push_back(slot);
    }
    return ::testing::AssertionSuccess();
}

// Nothing is on its way to the client but what was read: its next line is the reply to a 1010
// it sends now (a client's replies go out in the order of its requests). For use once the
// effects of the request in question have been seen.
inline ::testing::AssertionResult nothing_more(bench::LineClient &client)
{
    std::string line;
    if (!client.send("1010\n") || client.read_line(line, 10000) != bench::LineClient::Got::line)
        return ::testing::AssertionFailure() << "no reply to 1010";
    if (line.size() != 10 || line.compare(0, 4, "0010") != 0)
        return ::testing::AssertionFailure() << "'" << line << "' came before the reply to 1010";
    return ::testing::AssertionSuccess();
}

// Waits until the server's descriptor count is want, polling; returns the last count seen.
inline int settle_fds(testkit::ServerProcess &server, int want, int timeout_ms = 15000)
{
    int count = server.open_fds();
    testkit::wait_until([&] { return (count = server.open_fds()) == want; }, timeout_ms, 20);
    return count;
}
