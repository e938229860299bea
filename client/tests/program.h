// The real starhop binary (STARHOP_BINARY) run on a display of the test's own, with a
// configuration folder of its own (no settings of the machine's user are read or written),
// and a connection of the test to that display (a DisplayConnection: the client has a
// Connection).
#pragma once

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "testkit/process.h"
#include "testkit/scratch_dir.h"

namespace client {

inline const char *binary() { return std::getenv("STARHOP_BINARY"); }

// Options every run of the program in a test starts with, which a test's own options can
// override: the board's pictures without the last move's ring (the board tests compose the
// pictures of the move entry; test_window_marks.cpp the ring's).
const std::vector<std::string> kQuietOptions = {"-xrm", "*lastMoveMark: false"};

// One run of the binary on a display; its standard error goes to a file read afterwards.
class Program {
public:
    // config_home: the configuration folder to give it ("": one of its own, empty).
    Program(const std::string &display, const std::vector<std::string> &options,
            const std::string &config_home = "")
    {
        std::vector<std::string> argv = {binary(), "-display", display};
        argv.insert(argv.end(), kQuietOptions.begin(), kQuietOptions.end());
        argv.insert(argv.end(), options.begin(), options.end());
        testkit::Streams streams;
        streams.input_pipe = false;
        streams.environment = {"XDG_CONFIG_HOME=" +
                               (config_home.empty() ? scratch_.file("config") : config_home)};
        streams.output_file = scratch_.file("stdout");
        streams.error_file = scratch_.file("stderr");
        started_ = process_.start(argv, streams);
    }

    // True once it has ended within ms; its status is then exit_status().
    bool ended_within(int ms) { return started_ && process_.wait(ms); }
    bool running() { return started_ && process_.running(); }
    int exit_status() const { return process_.exit_status(); }
    std::string error_output() const
    {
        return started_ ? testkit::read_file(scratch_.file("stderr")) : process_.error();
    }

private:
    testkit::ScratchDir scratch_;
    testkit::Process process_;
    bool started_ = false;
};

struct DisplayConnection {
    Display *display;
    explicit DisplayConnection(const std::string &name) : display(XOpenDisplay(name.c_str())) {}
    ~DisplayConnection()
    {
        if (display)
            XCloseDisplay(display);
    }
};

}  // namespace client
