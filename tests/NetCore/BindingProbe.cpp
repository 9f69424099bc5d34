// A child process for the binding failure tests: binds the network library from its own folder.
#include "ShareDefine/NetBinding/ZoneNetCoreProxy.h"

#include <cstdio>

int main() {
    GetGameServerProcess();
    std::puts("bound");
    return 0;
}
