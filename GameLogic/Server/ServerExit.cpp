#include "GameLogic/Server/ServerExit.h"

#include <cstdio>
#include <cstdlib>

void ExitServerProcess(int code) {
    std::fflush(nullptr);
    std::exit(code & 0xFF);
}
