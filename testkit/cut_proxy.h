// A TCP relay on a loopback port, for tests of connections that a network loses: every
// connection it takes is joined to a new connection to the target port, and bytes pass both
// ways unchanged until the test cuts them. A cut ends the client's side at once, as a network
// that fails does; the server's side is ended too, or held open and silent (the server has not
// noticed yet, as after a laptop changed networks). While refusing, a new connection is taken
// and closed at once (the network is still down). It may also drop the lines of one request
// from every client (a server that never heard of it). The relay runs in a thread of its own, so
// the test drives clients and servers meanwhile; every call waits until the relay has done it.
// Start reading at start().
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

class CutProxy {
public:
    CutProxy() = default;
    CutProxy(const CutProxy &) = delete;
    CutProxy &operator=(const CutProxy &) = delete;
    ~CutProxy();  // ends every connection and the thread

    // Listens on a loopback port of the kernel's pick and relays to target_port; false when
    // it cannot listen.
    bool start(int target_port);
    // Before start(): every line from a client that begins with prefix is dropped on its way
    // to the server; the rest pass unchanged.
    void drop_client_lines(const std::string &prefix) { dropped_prefix_ = prefix; }
    int port() const { return port_; }

    enum class ServerSide { kEnded, kHeld };
    // Ends every connection relayed now on the client's side, and on the server's side unless
    // held (a held side is kept open, read and never written, until the proxy ends).
    void cut(ServerSide server = ServerSide::kEnded);
    void set_refusing(bool refusing);

    int taken() const { return taken_; }       // connections relayed so far
    int refused() const { return refused_; }   // connections closed at once while refusing
    int relayed_now() const;                   // connections being relayed now

private:
    struct Pair {
        int client = -1, server = -1;
        std::vector<char> to_server, to_client;  // bytes read, waiting for the other side
        std::vector<char> from_client;           // while lines are dropped: a line not whole yet
    };
    enum class Order { kNone, kCut, kCutHold, kStop };

    void run();
    void accept_one();
    // Moves what each side has to the other; false once the pair is over.
    bool pump(Pair &pair, short client_events, short server_events);
    // Moves the whole lines of from_client that are not dropped to to_server (and, at the
    // client's end, what is left of a line).
    void pass_lines(Pair &pair, bool ended) const;
    void carry_out(Order order);
    void order(Order order);  // hands it to the thread and waits until it is done

    int listener_ = -1;
    int port_ = 0;
    int target_ = 0;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    std::vector<Pair> pairs_;  // the thread's; relayed_now() reads the size under mutex_
    std::vector<int> held_;    // server sides kept open
    std::string dropped_prefix_;  // "" for none
    Order pending_ = Order::kNone;
    int orders_done_ = 0;
    std::atomic<bool> refusing_{false};
    std::atomic<int> taken_{0};
    std::atomic<int> refused_{0};
};

}  // namespace testkit
