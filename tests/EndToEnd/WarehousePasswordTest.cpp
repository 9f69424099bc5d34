// The warehouse password through the client's own record: whatever password a player keeps, set by
// a script or standing in the saved record, opens the warehouse when the client's 12/7 carries it,
// in the same session and after a logout with save and the next login. The client's records hand
// the scripts at most 14 characters, so that is what a password can be on every road.
#include "ShareDefine/Records/DBPlayer.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {
using namespace e2e;

constexpr size_t kField = 15;
const std::string kLogoutWithSave = Bytes({3, 0x59, 0x02, 0, 0, 1});
// The password SavedBody puts in the record.
const std::string kSavedPassword = "hunter2pw";

size_t OffsetOf(const tagDBPlayer& record, const void* field) {
    return static_cast<size_t>(static_cast<const char*>(field) - reinterpret_cast<const char*>(&record));
}

// The saved body with a warehouse password set and the field's bytes as given (zero-padded).
std::string WithPassword(std::string body, const std::string& field) {
    tagDBPlayer record;
    body[OffsetOf(record, &record.HaveWarehousePsw)] = 1;
    std::string bytes = field;
    bytes.resize(kField, '\0');
    body.replace(OffsetOf(record, &record.WarehousePsw), kField, bytes);
    return body;
}

std::string SavedField(const std::string& body) {
    tagDBPlayer record;
    return body.substr(OffsetOf(record, &record.WarehousePsw), kField);
}

// A text of that length, in letters only.
std::string Password(size_t length, char first) {
    std::string text;
    while (text.size() < length)
        text += static_cast<char>(first + text.size() % 20);
    return text;
}

class PasswordWorld {
public:
    ServerHarness Server{"harness", "Psw" + std::to_string(getpid()) + "_1"};

    // Logs the body in at that GameServer index and finishes the login: the pool index, -1 when refused.
    int Enter(uint16_t index, uint32_t session, const std::string& body) {
        const std::string login = "PlayerLogin ";
        const size_t before = CountText(Server.Output(), login);
        const int pool = LogIn(Server, index, session, body);
        if (pool < 0 || !SendToPlayer(Server, pool, session, kKindBalance, Bytes({5})))
            return -1;
        return Server.WaitUntil([&] { return CountText(Server.Output(), login) > before; }) ? pool : -1;
    }

    std::string Run(int pool, uint32_t session, uint16_t index, const std::string& expression) {
        return RunOnPlayer(Server, pool, session, index, m_Case++, expression);
    }

    // The client's 12/7 with what the player typed in its 15-byte field: whether the scripts opened
    // the warehouse ("True" or "False").
    std::string Open(int pool, uint32_t session, uint32_t id, const std::string& typed) {
        std::string field = typed.substr(0, kField);
        field.resize(kField, '\0');
        const std::string head = "warehouse psw " + std::to_string(id) + " ";
        const size_t before = CountText(Server.Output(), head);
        EXPECT_TRUE(SendToPlayer(Server, pool, session, kKindClient, Bytes({12, 7}) + field));
        if (!Server.WaitUntil([&] { return CountText(Server.Output(), head) > before; }))
            return "no answer";
        const std::string output = Server.Output();
        const size_t at = output.rfind(head) + head.size();
        return output.substr(at, output.find(' ', at) - at);
    }

    // Logs the player out with save and answers the saved body the GameServer received.
    std::string LogOut(int pool, uint32_t session, uint32_t id) {
        const size_t before = Server.GameServer().Received().size();
        EXPECT_TRUE(SendToPlayer(Server, pool, session, kKindDisconnect, kLogoutWithSave));
        std::string body;
        Server.WaitUntil([&] {
            const std::vector<TestEnvelope> all = Server.GameServer().Received();
            for (size_t i = before; i < all.size(); ++i)
                if (all[i].Kind == kKindDisconnect && all[i].SendFlag == 1 && all[i].Payload.size() > 13 &&
                    all[i].Payload.compare(0, 4, Bytes({0, 80, 2, 1})) == 0 && U32(all[i].Payload, 9) == id) {
                    body = all[i].Payload.substr(9);
                    return true;
                }
            return false;
        });
        return body;
    }

private:
    uint32_t m_Case = 1;
};
} // namespace

// Passwords of 14, 15, 16 and 20 characters set by a script, and a 15-byte password standing in the
// saved record: what the player keeps is the set password when it has at most 14 characters, the old
// one otherwise (refused with a line), and the saved field's first 14 bytes. The client's 12/7
// carrying that text opens the warehouse before and after a logout and a login, and the save keeps
// the 15-byte field with the kept text.
TEST(WarehousePassword, WhatAPlayerKeepsOpensTheWarehouseThroughTheClientAfterTheNextLoginToo) {
    PasswordWorld world;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(world.Server, "logout"));
    const std::string savedFifteen = Password(15, 'A');
    const struct {
        const char* Name;
        size_t ScriptLength; // 0: no script sets one
        std::string SavedField;
        std::string Kept;
    } rows[] = {
        {"14 characters set by a script", 14, kSavedPassword, Password(14, 'a')},
        {"15 characters set by a script", 15, kSavedPassword, kSavedPassword},
        {"16 characters set by a script", 16, kSavedPassword, kSavedPassword},
        {"20 characters set by a script", 20, kSavedPassword, kSavedPassword},
        {"15 bytes in the saved record", 0, savedFifteen, savedFifteen.substr(0, 14)},
    };
    uint16_t index = 20;
    uint32_t id = 1560;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ++id;
        const uint32_t first = 0x3000u + id;
        int pool = world.Enter(index, first, WithPassword(SavedBody(id, "Psw" + std::to_string(id)), row.SavedField));
        ASSERT_GE(pool, 0) << world.Server.OutputAndLog();
        if (row.ScriptLength != 0) {
            const std::string text = Password(row.ScriptLength, 'a');
            EXPECT_EQ(world.Run(pool, first, index, "p.SetWarehousePsw('" + text + "')"), "None");
            const std::string refusal = "a password of " + std::to_string(row.ScriptLength) + " bytes is refused";
            const size_t lines = row.ScriptLength > 14 ? 1 : 0;
            EXPECT_TRUE(world.Server.WaitUntil([&] { return CountText(world.Server.Log(), refusal) >= lines; }));
            EXPECT_EQ(CountText(world.Server.Log(), refusal), lines) << world.Server.Log();
        }
        EXPECT_EQ(world.Run(pool, first, index, "p.GetWarehousePsw() == '" + row.Kept + "'"), "True");
        EXPECT_EQ(world.Open(pool, first, id, row.Kept), "True");

        const std::string saved = world.LogOut(pool, first, id);
        ASSERT_FALSE(saved.empty()) << world.Server.OutputAndLog();
        std::string field = row.Kept;
        field.resize(kField, '\0');
        EXPECT_TRUE(SavedField(saved) == field) << "the save does not keep the kept password in its field";

        ++index;
        const uint32_t second = 0x4000u + id;
        pool = world.Enter(index, second, saved);
        ASSERT_GE(pool, 0) << world.Server.OutputAndLog();
        EXPECT_EQ(world.Run(pool, second, index, "p.GetWarehousePsw() == '" + row.Kept + "'"), "True");
        EXPECT_EQ(world.Open(pool, second, id, row.Kept), "True");
        ASSERT_FALSE(world.LogOut(pool, second, id).empty()) << world.Server.OutputAndLog();
        ++index;
    }
}
