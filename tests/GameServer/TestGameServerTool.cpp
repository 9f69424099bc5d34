// A GameServer to run the map server against by hand: prints what the map server sends, answers its
// registration, and sends what is typed on standard input.
//   test_gameserver [port]           (default 19001, the sample settings' edt_port)
// Commands, one a line (bytes in hexadecimal, e.g. "01 02 ff"):
//   server <bytes>                       a bare server record
//   send <kind> <session> <index> <bytes> an envelope for a player
//   drop                                 close the map server's link
//   quit
#include "tests/GameServer/TestGameServer.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace {
std::string Hex(const std::string& bytes) {
    std::string out;
    char cell[4];
    for (unsigned char c : bytes) {
        std::snprintf(cell, sizeof(cell), "%02X ", c);
        out += cell;
    }
    return out;
}

bool ParseHex(std::istringstream& in, std::string& out) {
    std::string token;
    while (in >> token) {
        char* end = nullptr;
        const long value = std::strtol(token.c_str(), &end, 16);
        if (*end != '\0' || value < 0 || value > 255)
            return false;
        out.push_back(static_cast<char>(value));
    }
    return true;
}
} // namespace

int main(int argc, char** argv) {
    const int port = argc > 1 ? std::atoi(argv[1]) : 19001;
    TestGameServer server;
    if (port <= 0 || port > 65535 || !server.Listen(static_cast<uint16_t>(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    server.SetOnReceive([&server](const TestEnvelope& e) {
        std::printf("recv session=%u index=%u kind=%u routes=%u/%u flag=%u len=%zu : %s\n", e.SessionID,
                    e.PlayerIndex, e.Kind, e.RouteA, e.RouteB, e.SendFlag, e.Payload.size(),
                    Hex(e.Payload).c_str());
        // A map registration (type 1, 23 bytes, no player) is answered as a GameServer does: type 1
        // and the line number 1.
        if (e.Kind == 0 && e.Payload.size() == 23 && e.Payload[0] == 1) {
            server.SendServerRecord(std::string("\x01\x01\x00\x00\x00", 5));
            std::printf("answered the map registration with line 1\n");
        }
        std::fflush(stdout);
    });
    std::printf("GameServer listening on 127.0.0.1:%u\n", server.Port());
    std::fflush(stdout);
    std::thread([&server] {
        bool wasConnected = false;
        for (;;) {
            if (server.IsConnected() != wasConnected) {
                wasConnected = !wasConnected;
                std::printf("%s\n", wasConnected ? "map server connected" : "map server gone");
                std::fflush(stdout);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }).detach();
    std::string line;
    bool quit = false;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        bool ok = true;
        if (command == "quit") {
            quit = true;
            break;
        } else if (command == "drop") {
            server.DropConnection();
        } else if (command == "server") {
            std::string bytes;
            ok = ParseHex(in, bytes) && server.SendServerRecord(bytes);
        } else if (command == "send") {
            unsigned kind = 0, session = 0, index = 0;
            TestEnvelope e;
            ok = static_cast<bool>(in >> kind >> session >> index) && ParseHex(in, e.Payload);
            e.Kind = static_cast<uint8_t>(kind);
            e.SessionID = session;
            e.PlayerIndex = static_cast<uint16_t>(index);
            ok = ok && server.Send(e);
        } else if (!command.empty()) {
            ok = false;
        }
        if (!ok)
            std::printf("not sent: %s\n", line.c_str());
        std::fflush(stdout);
    }
    // Without input (run in the background) the tool serves until it is stopped.
    while (!quit)
        pause();
    std::_Exit(0);
}
