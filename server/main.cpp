// starhopd: the game-room server (start-up and main loop come with the server's own code).
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::printf("usage: %s port-no\n", argv[0]);
        return 1;
    }
    return 0;
}
