// The relay's thread: one poll over the listener, the order pipe and both sides of every pair.
#include "testkit/cut_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "testkit/network.h"

namespace testkit {

namespace {

// Relays TCP connections in one thread that sleeps in poll() and moves bytes through a buffer for
// each direction. The test's thread reaches it by an order: order() stores it under mutex_, writes
// a byte to the wake pipe and waits on done_ until run() has carried it out and counted it. Pairs
// and held sockets are changed by the relay's thread under that mutex, which it lets go while it
// polls. start() must come first, since it makes the pipe that orders travel through.
constexpr std::size_t kChunk = 16384;
// What a pair keeps for a side that does not read: beyond it the other side is not read.
constexpr std::size_t kBacklog = 1 << 20;

void set_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

int connect_loopback(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<unsigned short>(port));
    // The socket still blocks here, so the result is known when connect() returns; only then is it
    // made non-blocking for the relay's loop.
    if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    set_nonblocking(fd);
    return fd;
}

// Reads what fd has into buffer; false at its end or on a failure.
bool take(int fd, std::vector<char> &buffer)
{
    char chunk[kChunk];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n > 0) {
            buffer.insert(buffer.end(), chunk, chunk + n);
            // Stops even if more is waiting, so that one fast sender cannot keep the thread here.
            // The check follows the insert, so the buffer may pass kBacklog by less than one
            // chunk.
            if (buffer.size() >= kBacklog)
                return true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing more to read for now is no failure; a read of 0, the peer's end, gives false.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// Writes what fd takes of buffer; false on a failure.
bool give(int fd, std::vector<char> &buffer)
{
    while (!buffer.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would end the test process.
        const ssize_t n = send(fd, buffer.data(), buffer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            buffer.erase(buffer.begin(), buffer.begin() + n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

}  // namespace

CutProxy::~CutProxy()
{
    // The thread polls the listener and the pipe, so it has to be gone before they are closed.
    // After a failed start() there is no thread, and just the descriptors that were opened are
    // closed.
    if (thread_.joinable()) {
        order(Order::kStop);
        thread_.join();
    }
    for (int fd : {listener_, wake_[0], wake_[1]})
        if (fd >= 0)
            close(fd);
}

bool CutProxy::start(int target_port)
{
    target_ = target_port;
    listener_ = listen_loopback(port_, 64);
    // The pipe must not block: run() drains it by reading until a read fails.
    if (listener_ < 0 || pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    set_nonblocking(listener_);
    // Started last, because the thread reads target_, listener_ and dropped_prefix_ without a
    // lock.
    thread_ = std::thread([this] { run(); });
    return true;
}

void CutProxy::cut(ServerSide server)
{
    order(server == ServerSide::kHeld ? Order::kCutHold : Order::kCut);
}

// No order goes to the thread: accept_one() looks at this flag when it takes the next connection,
// and pairs already relayed go on.
void CutProxy::set_refusing(bool refusing) { refusing_ = refusing; }

int CutProxy::relayed_now() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(pairs_.size());
}

void CutProxy::order(Order order)
{
    // Held until the wait below releases it, so the thread cannot carry the order out before the
    // old count is noted.
    std::unique_lock<std::mutex> lock(mutex_);
    pending_ = order;
    const int before = orders_done_;
    const char byte = 1;
    if (write(wake_[1], &byte, 1) != 1)
        return;
    // Comparing counts keeps a spurious wake-up from passing for a finished order.
    done_.wait(lock, [&] { return orders_done_ != before; });
}

void CutProxy::carry_out(Order order)
{
    // Runs with mutex_ held by run(). Bytes still waiting in a pair's buffers are lost with it, as
    // a cut means them to be.
    for (Pair &pair : pairs_) {
        close(pair.client);
        if (order == Order::kCutHold)
            held_.push_back(pair.server);
        else
            close(pair.server);
    }
    pairs_.clear();
    // Sides held by earlier cuts live on through later ones and are closed here at the stop.
    if (order == Order::kStop) {
        for (int fd : held_)
            close(fd);
        held_.clear();
    }
}

void CutProxy::accept_one()
{
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0)
        return;
    // The kernel has already completed the client's connection, so the client sees it open and
    // then end, not a refused connect.
    if (refusing_) {
        close(client);
        ++refused_;
        return;
    }
    Pair pair;
    pair.client = client;
    pair.server = connect_loopback(target_);
    // A target that cannot be reached looks the same to the client and counts as refused too.
    if (pair.server < 0) {
        close(client);
        ++refused_;
        return;
    }
    pairs_.push_back(pair);
    ++taken_;
}

void CutProxy::pass_lines(Pair &pair, bool ended) const
{
    // With the prefix "PING", the bytes "PING 1\nMOVE 2\nab" pass on "MOVE 2\n" and keep "ab"
    // until its newline comes.
    std::vector<char> &in = pair.from_client;
    auto start = in.begin();
    for (auto newline = std::find(start, in.end(), '\n'); newline != in.end();
         newline = std::find(start, in.end(), '\n')) {
        const auto length = static_cast<std::size_t>(newline - start);
        if (length < dropped_prefix_.size() ||
            !std::equal(dropped_prefix_.begin(), dropped_prefix_.end(), start))
            pair.to_server.insert(pair.to_server.end(), start, newline + 1);
        start = newline + 1;
    }
    // No newline can follow any more, so the unfinished rest goes over as it is.
    if (ended) {
        pair.to_server.insert(pair.to_server.end(), start, in.end());
        start = in.end();
    }
    // Erased once, after the loop, because erasing earlier would invalidate start and newline.
    in.erase(in.begin(), start);
}

bool CutProxy::pump(Pair &pair, short client_events, short server_events)
{
    bool open = true;
    // poll() reports POLLHUP and POLLERR even when they were not asked for; reading then is what
    // reveals the end or the error.
    if ((client_events & (POLLIN | POLLHUP | POLLERR)) != 0) {
        if (dropped_prefix_.empty()) {
            open = take(pair.client, pair.to_server) && open;
        } else {
            open = take(pair.client, pair.from_client) && open;
            pass_lines(pair, !open);
        }
    }
    if ((server_events & (POLLIN | POLLHUP | POLLERR)) != 0)
        open = take(pair.server, pair.to_client) && open;
    // What was read before the end still goes over, as far as the other side takes it now.
    const bool written = give(pair.server, pair.to_server) && give(pair.client, pair.to_client);
    // The end of either side ends the whole pair, including a client that has shut down only its
    // sending half.
    return open && written;
}

void CutProxy::run()
{
    for (;;) {
        // The order of entries matters below: the pipe at 0, the listener at 1, pair k at 2 + 2k
        // (client) and 3 + 2k (server), then the held sockets.
        std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        for (const Pair &pair : pairs_) {
            // A side is read while the buffer it feeds is below kBacklog, and watched for room
            // only while bytes wait for it; asking for POLLOUT all the time would make poll()
            // return at once.
            fds.push_back({pair.client,
                           static_cast<short>((pair.to_server.size() + pair.from_client.size() <
                                                       kBacklog
                                                   ? POLLIN
                                                   : 0) |
                                              (pair.to_client.empty() ? 0 : POLLOUT)),
                           0});
            fds.push_back({pair.server,
                           static_cast<short>((pair.to_client.size() < kBacklog ? POLLIN : 0) |
                                              (pair.to_server.empty() ? 0 : POLLOUT)),
                           0});
        }
        for (int fd : held_)
            fds.push_back({fd, POLLIN, 0});
        // After EINTR the revents are still 0, so the pass below moves nothing and the loop polls
        // again.
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        if ((fds[0].revents & POLLIN) != 0) {
            char bytes[16];
            while (read(wake_[0], bytes, sizeof bytes) > 0) {
            }
            const Order order = pending_;
            pending_ = Order::kNone;
            carry_out(order);
            ++orders_done_;
            done_.notify_all();
            if (order == Order::kStop)
                return;
            // The order changed pairs_ and perhaps held_, so the entries in fds no longer match
            // them and a new poll is needed.
            continue;
        }
        if ((fds[1].revents & POLLIN) != 0)
            accept_one();
        std::vector<Pair> kept;
        // Counted from fds, not pairs_, since accept_one() may just have added a pair that was not
        // polled. Two pairs and one held socket make 7 entries, and (7 - 2 - 1) / 2 = 2.
        const std::size_t pairs = (fds.size() - 2 - held_.size()) / 2;
        for (std::size_t k = 0; k < pairs; ++k) {
            Pair &pair = pairs_[k];
            if (pump(pair, fds[2 + 2 * k].revents, fds[3 + 2 * k].revents)) {
                kept.push_back(std::move(pair));
            } else {
                close(pair.client);
                close(pair.server);
            }
        }
        for (std::size_t k = pairs; k < pairs_.size(); ++k)
            kept.push_back(std::move(pairs_[k]));  // taken in this pass
        pairs_ = std::move(kept);
        // A held side is read and dropped, so that the server never waits on it, until the
        // server ends it.
        std::vector<int> still_held;
        for (std::size_t k = 2 + 2 * pairs; k < fds.size(); ++k) {
            std::vector<char> dropped;
            if ((fds[k].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !take(fds[k].fd, dropped))
                close(fds[k].fd);
            else
                still_held.push_back(fds[k].fd);
        }
        held_ = std::move(still_held);
    }
}

}  // namespace testkit
