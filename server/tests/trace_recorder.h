// The console trace kept for a test instead of printed: the program's outlet but for its trace.
#pragma once

#include <string>

#include "server/outlet.h"

// The program's outlet with the trace kept for the test (installed while it lives).
class TraceRecorder : public starhopd::Outlet {
public:
    TraceRecorder() { starhopd::set_outlet(this); }
    ~TraceRecorder() override { starhopd::set_outlet(nullptr); }
    TraceRecorder(const TraceRecorder &) = delete;
    TraceRecorder &operator=(const TraceRecorder &) = delete;

    void trace(const char *text, int n) override { text_.append(text, static_cast<size_t>(n)); }
    // The trace since the last call.
    std::string take()
    {
        std::string got;
        got.swap(text_);
        return got;
    }

private:
    std::string text_;
};
