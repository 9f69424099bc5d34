// A GameServer to run the map server against by hand: prints what the map server sends, answers its
// registration (with the system and Python data when it asks for them, so its start-up completes),
// logs test players in as a GameServer and their clients would, and sends what is typed on
// standard input.
//   test_gameserver [port]           (default 19001, the sample settings' edt_port)
// Commands, one a line (bytes in hexadecimal, e.g. "01 02 ff"):
//   login [name]                         a test player logs in, its client loads the map
//   server <bytes>                       a bare server record
//   send <kind> <session> <index> <bytes> an envelope for a player
//   drop                                 close the map server's link
//   quit
#include "tests/GameServer/TestGameServer.h"
#include "tests/GameServer/TestLoginRecords.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace {
constexpr size_t kRegisterLength = 23;
constexpr size_t kRequestDataAt = 21; // tagMGMapRegister.RequestData
constexpr uint8_t kStartInit = 5;     // the GameServer's start of a player's initialisation
constexpr uint32_t kFirstTestPlayerID = 7001;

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

// The test players: the GameServer's side of their logins and their clients' map loads.
class TestPlayers {
public:
    explicit TestPlayers(TestGameServer& server) : m_Server(server) {}

    bool LogIn(std::string name) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const uint32_t n = static_cast<uint32_t>(m_BySession.size()) + 1;
        const uint32_t id = kFirstTestPlayerID + n - 1;
        if (name.empty())
            name = "Tester" + std::to_string(n);
        std::string body = e2e::SavedBody(id, name);
        // Nobody's secret: the tool prints what the map server sends back, saves included.
        body.replace(offsetof(tagDBPlayer, WarehousePsw), sizeof(tagDBPlayer{}.WarehousePsw),
                     sizeof(tagDBPlayer{}.WarehousePsw), '\0');
        Player player{name, id, static_cast<uint16_t>(n), -1};
        TestEnvelope login;
        login.SessionID = kSessionBase + n;
        login.Kind = e2e::kKindLogin;
        login.Payload = e2e::LoginPayload(player.Index, login.SessionID, body, e2e::Account(id));
        if (!m_Server.Send(login))
            return false;
        m_BySession[login.SessionID] = player;
        std::printf("login of %s (id %u) sent, session %u\n", name.c_str(), id, login.SessionID);
        return true;
    }

    // Called on the server's thread for every envelope the map server sends.
    void OnReceive(const TestEnvelope& e) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto found = m_BySession.find(e.SessionID);
        if (found == m_BySession.end())
            return;
        Player& player = found->second;
        if (e.Kind == e2e::kKindLogin && e.Payload.size() == 12) {
            player.Pool = static_cast<int>(e2e::U32(e.Payload, 0));
            player.MapID = e2e::U32(e.Payload, 4);
            std::printf("%s was taken in at pool index %d, map %u: the GameServer starts its initialisation\n",
                        player.Name.c_str(), player.Pool, player.MapID);
            Send(player, e.SessionID, 2, std::string(1, static_cast<char>(kStartInit)));
        } else if (e.Kind == e2e::kKindDisconnect && player.Pool < 0) {
            std::printf("login of %s refused: %s\n", player.Name.c_str(), Hex(e.Payload).c_str());
        } else if (e.Kind == e2e::kKindClient && e.Payload.size() >= 2 && e.Payload[0] == 4 && e.Payload[1] == 3) {
            // The end of the map load: the client reports its map loaded (1/7: type 0, map id).
            std::string loaded{1, 7, 0};
            loaded += e2e::Le(player.MapID, 2);
            Send(player, e.SessionID, e2e::kKindClient, loaded);
            std::printf("%s's client has loaded map %u\n", player.Name.c_str(), player.MapID);
        }
    }

private:
    static constexpr uint32_t kSessionBase = 0x5000;
    struct Player {
        std::string Name;
        uint32_t ID = 0;
        uint16_t Index = 0; // the GameServer's own index of the player
        int Pool = -1;      // the map server's pool index, once it answered
        uint32_t MapID = 0;
    };

    void Send(const Player& player, uint32_t session, uint8_t kind, const std::string& payload) {
        TestEnvelope e;
        e.SessionID = session;
        e.PlayerIndex = static_cast<uint16_t>(player.Pool);
        e.Kind = kind;
        e.Payload = payload;
        m_Server.Send(e);
    }

    TestGameServer& m_Server;
    std::mutex m_Mutex;
    std::map<uint32_t, Player> m_BySession;
};
} // namespace

int main(int argc, char** argv) {
    const int port = argc > 1 ? std::atoi(argv[1]) : 19001;
    TestGameServer server;
    if (port <= 0 || port > 65535 || !server.Listen(static_cast<uint16_t>(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    TestPlayers players(server);
    server.SetOnReceive([&server, &players](const TestEnvelope& e) {
        std::printf("recv session=%u index=%u kind=%u routes=%u/%u flag=%u len=%zu : %s\n", e.SessionID,
                    e.PlayerIndex, e.Kind, e.RouteA, e.RouteB, e.SendFlag, e.Payload.size(),
                    Hex(e.Payload).c_str());
        // A map registration (type 1, 23 bytes, no player) is answered as a GameServer does: type 1
        // and the line number 1; the first map server of the machine asks for the cluster's data.
        if (e.Kind == 0 && e.Payload.size() == kRegisterLength && e.Payload[0] == 1) {
            server.SendServerRecord(std::string("\x01\x01\x00\x00\x00", 5));
            std::printf("answered the map registration with line 1\n");
            if (e.Payload[kRequestDataAt] != 0) {
                server.SendServerRecord(std::string("\x60\0\0\0\0\0data", 10));
                server.SendServerRecord(std::string("\x61\0\0\0\0\0pyda", 10));
                std::printf("sent the system and Python data\n");
            }
        }
        players.OnReceive(e);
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
        } else if (command == "login") {
            std::string name;
            in >> name;
            ok = players.LogIn(name);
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
