// Clients without a network: each slot's connection is one end of a socketpair, the test keeps
// the other end and reads back exactly the bytes that client would see.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "protocol/requests.h"
#include "server/conn.h"
#include "server/tests/drain.h"
#include "server/tables.h"


class SocketRoom : public testing::Test {
protected:
    void SetUp() override
    {
        for (int &fd : peer_)
            fd = -1;
        reset();
    }

    // Empty tables and no connections.
    void reset()
    {
        starhopd::init();
        for (int s = 0; s < starhopd::kTableSize; ++s) {
            starhopd::close_conn(s);
            if (peer_[s] >= 0)
                close(peer_[s]);
            peer_[s] = -1;
        }
    }

    // Gives slot s a connection; returns the login line of user u<s> at host h<s>.
    std::string connect_client(int s)
    {
        int fds[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        starhopd::open_conn(s, fds[0]);
        fcntl(fds[1], F_SETFL, O_NONBLOCK);
        peer_[s] = fds[1];
        const std::string digit = std::to_string(s % 10);
        return protocol::login_line("u" + digit, "h" + digit) + "\n";
    }

    // Everything slot s has been sent since the last call.
    std::string received(int s) { return drain(peer_[s]); }

    int peer_[starhopd::kTableSize];
};
