// The scripts finish a player's login and let the player go through its view: what the GameServer
// side receives for that, byte for byte, from the running server.
#include "ShareDefine/Binding/DataSaveWriter.h"
#include "ShareDefine/Crc32.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>

namespace {
using namespace e2e;

void Put(std::string& bytes, size_t at, int width, uint32_t value) {
    for (int i = 0; i < width; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The client's login view of the saved player SavedBody makes, at the offsets the client reads; the
// server's line id and the map list's line number are given.
std::string LoginView(uint32_t id, const std::string& name, uint8_t lineID, uint8_t clientLineID) {
    std::string v(549, '\0');
    v[0] = 1;
    v[1] = 2;
    const std::string acc = "acc" + std::to_string(id);
    v.replace(2, acc.size(), acc);
    Put(v, 67, 4, id);
    v.replace(71, name.size(), name);
    Put(v, 110, 2, 37); // level
    Put(v, 189, 4, 123456); // gold
    v[213] = static_cast<char>(lineID);
    Put(v, 214, 2, 1001); // the data map
    Put(v, 216, 2, 10); // position
    Put(v, 218, 2, 12);
    v[390] = 3; // silver is always spent by type 3
    v[396] = static_cast<char>(clientLineID);
    return v;
}

bool StartsWith(const std::string& payload, std::initializer_list<int> head) {
    return payload.compare(0, head.size(), Bytes(head)) == 0;
}
} // namespace

TEST(PlayerRoadScripts, LoginIsFinishedByTheScriptAndTheLogoutSaveComesBackUnchanged) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "playerroad"));
    // A torn file of an earlier write and an old backup stand where the script writes the player.
    server.Write("Script/road_single.mdat_Temp", "torn");
    server.Write("Script/road_single.mdat", "old");
    // Silver is spent by type 3 whatever was saved, and reading the type for the view stores it: a
    // player saved with 3 comes back as it came.
    std::string body = SavedBody(701, "Erin");
    body[offsetof(tagDBPlayer, UseSilverType)] = 3;
    const int pool = LogIn(server, 4, 0x44, body);
    ASSERT_GE(pool, 0) << server.Log();
    const size_t balanceBefore = ReceivedOfKind(server.GameServer(), kKindBalance).size();
    const size_t clientBefore = ReceivedOfKind(server.GameServer(), kKindClient).size();

    // The GameServer starts the initialisation; the script's "PlayerLogin" finishes the login.
    ASSERT_TRUE(SendToPlayer(server, pool, 0x44, kKindBalance, Bytes({5})));
    ASSERT_TRUE(server.WaitForText("road login " + std::to_string(pool) + " True")) << server.OutputAndLog();
    // The script's line on standard output can come before its records reach the GameServer.
    ASSERT_TRUE(server.WaitUntil([&] {
        return ReceivedOfKind(server.GameServer(), kKindBalance).size() >= balanceBefore + 3 &&
               ReceivedOfKind(server.GameServer(), kKindClient).size() >= clientBefore + 2;
    })) << server.OutputAndLog();

    // The balance side: country, level, then the login's init-OK with the pool index, and nothing else.
    const std::vector<TestEnvelope> balance = ReceivedOfKind(server.GameServer(), kKindBalance);
    ASSERT_EQ(balance.size() - balanceBefore, 3u) << server.Log();
    const std::string idx = Bytes({pool & 0xFF, (pool >> 8) & 0xFF, 0, 0});
    EXPECT_EQ(balance[balanceBefore].Payload, Bytes({25, 0, 0, 0, 0}));
    EXPECT_EQ(balance[balanceBefore + 1].Payload, Bytes({28, 37, 0, 0, 0}));
    EXPECT_EQ(balance[balanceBefore + 2].Payload, Bytes({6}) + idx);
    for (size_t i = balanceBefore; i < balance.size(); ++i) {
        EXPECT_EQ(balance[i].SessionID, 0x44u);
        EXPECT_EQ(balance[i].PlayerIndex, 4);
    }
    EXPECT_NE(server.Log().find("701 登录成功, 回发给GameServer自己的ID信息"), std::string::npos);

    // The client: the login view of the saved player, then the end of the map load.
    std::vector<TestEnvelope> client = ReceivedOfKind(server.GameServer(), kKindClient);
    client.erase(client.begin(), client.begin() + static_cast<std::ptrdiff_t>(clientBefore));
    ASSERT_EQ(client.size(), 2u) << server.Log();
    const std::string& view = client[0].Payload;
    ASSERT_EQ(view.size(), 549u);
    // No GameServer gave this server a line (-1); the sample map list puts map 1001 on line 1.
    EXPECT_EQ(view, LoginView(701, "Erin", 0xFF, 1));
    EXPECT_EQ(client[1].Payload, Bytes({4, 3, 0}));
    // The warehouse password is not part of the view.
    EXPECT_EQ(view.find("hunter2pw"), std::string::npos);

    // The script's single-player file holds the save body, compressed, in place of the old one.
    std::string single;
    EXPECT_TRUE(GetDataSaveWriter().LoadMemoryFile(single, server.Folder() + "/Script/road_single.mdat"));
    EXPECT_TRUE(single == body) << "the single-player file differs from the login's body";
    EXPECT_FALSE(std::filesystem::exists(server.Folder() + "/Script/road_single.mdat_Temp"));

    // A logout with save: the script lets the player go, the save comes on the disconnect road.
    ASSERT_TRUE(SendToPlayer(server, pool, 0x44, kKindDisconnect, Bytes({3, 0x59, 0x02, 0, 0, 1})));
    ASSERT_TRUE(server.WaitForText("road disconnect " + std::to_string(pool) + " RuntimeError (0,)"))
        << server.OutputAndLog();
    std::vector<TestEnvelope> saves;
    ASSERT_TRUE(server.WaitUntil([&] {
        saves.clear();
        for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindDisconnect))
            if (e.SendFlag == 1 && StartsWith(e.Payload, {0, 80, 2, 1}))
                saves.push_back(e);
        return !saves.empty();
    })) << server.OutputAndLog();
    ASSERT_EQ(saves.size(), 1u) << server.Log();
    const std::string& save = saves[0].Payload;
    EXPECT_EQ(saves[0].SessionID, 0x44u);
    EXPECT_EQ(saves[0].PlayerIndex, 4);
    ASSERT_GT(save.size(), 9u);
    EXPECT_EQ(save[8], 0);
    const std::string savedBody = save.substr(9);
    EXPECT_EQ(U32(save, 4), Crc32Update(0, savedBody.data(), static_cast<uint32_t>(savedBody.size())));
    // Nothing changed the player, so what left is what came.
    EXPECT_EQ(savedBody.size(), body.size());
    EXPECT_TRUE(savedBody == body) << "the saved body differs from the login's";
    EXPECT_NE(server.Log().find("Player::DoDisconnect, SessionId = 68, PlayerId = 701, PlayerIndex = " +
                                std::to_string(pool)),
              std::string::npos)
        << server.Log();

    // The pool entry is free again and takes the next login.
    EXPECT_EQ(LogIn(server, 5, 0x55, SavedBody(702, "Finn")), pool) << server.Log();
}

TEST(PlayerRoadScripts, ScriptValuesAreCutToTheirFieldsAndBadArgumentsAreRefused) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "roadinput"));
    const int pool = LogIn(server, 6, 0x66, SavedBody(703, "Gwen"));
    ASSERT_GE(pool, 0) << server.Log();
    const size_t kicksBefore = ReceivedOfKind(server.GameServer(), kKindDisconnect).size();
    const size_t balanceBefore = ReceivedOfKind(server.GameServer(), kKindBalance).size();
    const size_t clientBefore = ReceivedOfKind(server.GameServer(), kKindClient).size();
    ASSERT_TRUE(SendToPlayer(server, pool, 0x66, kKindBalance, Bytes({5})));
    // Need-process 7 reads as set; a text for an int, a 2^40 and a None for an int are refused.
    ASSERT_TRUE(server.WaitForText("road input True False NotImplementedError OverflowError TypeError"))
        << server.OutputAndLog();

    const auto after = [&](uint8_t kind, size_t before) {
        std::vector<std::string> payloads;
        const std::vector<TestEnvelope> all = ReceivedOfKind(server.GameServer(), kind);
        for (size_t i = before; i < all.size(); ++i)
            payloads.push_back(all[i].Payload);
        return payloads;
    };
    // The script's line on standard output can come before its records reach the GameServer.
    ASSERT_TRUE(server.WaitUntil([&] {
        return !after(kKindDisconnect, kicksBefore).empty() && !after(kKindBalance, balanceBefore).empty() &&
               after(kKindClient, clientBefore).size() >= 4;
    })) << server.OutputAndLog();
    // The kick reason keeps its low byte: 270 travels as 14.
    EXPECT_EQ(after(kKindDisconnect, kicksBefore), std::vector<std::string>{Bytes({1, 14})});
    // The card record in its carrier: the card type's low byte, the account, two empty texts.
    const std::string card = Bytes({1, 5, 44, 6}) + "acc703" + Bytes({0, 0});
    EXPECT_EQ(after(kKindBalance, balanceBefore),
              std::vector<std::string>{Bytes({26, static_cast<int>(card.size()), 0}) + card});
    // A None text is empty; death, sitting and standing show themselves to the player.
    const std::string id = Bytes({703 & 0xFF, 703 >> 8, 0, 0});
    const std::vector<std::string> expected = {
        Bytes({2, 19, 5, 0, 0, 0, 0}),
        Bytes({6, 9}) + id + Bytes({0, 0, 0, 0, 0}),
        Bytes({4, 17}) + id + Bytes({0}),
        Bytes({4, 17}) + id + Bytes({1}),
    };
    EXPECT_EQ(after(kKindClient, clientBefore), expected);
}
