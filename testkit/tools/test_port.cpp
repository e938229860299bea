// test_port: the port helpers of testkit/ for shell tests.
//   test_port free          prints a port on which nothing listens now
//   test_port listening N   exit status 0 when something listens on port N, else 1
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "testkit/network.h"

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "free") == 0) {
        const int port = testkit::free_port();
        if (port == 0)
            return 1;
        std::printf("%d\n", port);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "listening") == 0)
        return testkit::listening_on(std::atoi(argv[2])) ? 0 : 1;
    std::fprintf(stderr, "usage: test_port free | test_port listening PORT\n");
    return 2;
}
