// starhopd: the game-room server. Start reading server_main() in startup.cpp.
#include "server/server.h"

int main(int argc, char **argv) { return starhopd::server_main(argc, argv); }
