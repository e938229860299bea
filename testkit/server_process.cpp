// Server programs on free ports.
#include "testkit/server_process.h"

#include "protocol/extension.h"

namespace testkit {

// start_server() answers 0 when no server came up, so port_ serves as the success flag and why_
// then holds the reason.
bool ServerProcess::start(const std::string &binary, const std::string &trace_path, int held_fds)
{
    trace_path_ = trace_path.empty() ? scratch_.file("trace") : trace_path;
    Streams streams;
    streams.output_file = trace_path_;
    // error_output() builds this same name again, so the suffix has to change in both places.
    streams.error_file = trace_path_ + ".stderr";
    streams.held_fds = held_fds;
    port_ = start_server(process_, {binary}, streams, &why_);
    return port_ != 0;
}

bool ClassicServer::start(const std::string &binary)
{
    if (!server_.start(binary)) {
        why_ = server_.why();
        return false;
    }
    // Set before the relay listens, so that the first client's lines are already filtered.
    relay_.drop_client_lines(protocol::opt_in_line());
    if (!relay_.start(server_.port())) {
        why_ = "the relay in front of it cannot listen";
        return false;
    }
    return true;
}

}  // namespace testkit
