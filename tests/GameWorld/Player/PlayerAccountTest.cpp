// The player's requests to the account side, byte for byte, and the account values a pooled player
// must not hand on.
#include "GameLogic/GameWorld/Player/Player.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/Records/ByteWriter.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
// The player id, which the coin change request writes as a 32-bit value right after its type byte.
constexpr int kID = 4711;

// The account field each balance-server request carries: a length byte, then the three characters
// that SetAccID gives every test below.
std::string Acc() { return ByteWriter().U8(3).Text("acc").Bytes(); }

// Returns the payloads in the order the scene's network recorded them, and checks that each went
// to the balance server with send flag 0. A request on another road therefore fails its row even
// when its bytes match.
std::vector<std::string> Payloads(const PlayerScene& scene) {
    std::vector<std::string> out;
    for (const SentEnvelope& e : scene.Net.Sent) {
        EXPECT_EQ(e.Kind, pskBalanceServer);
        EXPECT_EQ(e.SendFlag, 0);
        out.push_back(e.Payload);
    }
    return out;
}
} // namespace

// Each row gets a fresh login, so no state from an earlier row, such as a prize already asked for
// or a pending card query, reaches it.
TEST(PlayerAccount, RequestsCarryTheAccountAndTheirArguments) {
    const std::string longCard(256, 'c');
    const struct {
        const char* Name;
        std::function<void(Player*)> Call;
        std::vector<std::string> Sent;
        // Card query state: 0 after a plain login, 1 while a query waits. The too-long query row
        // shows that the state turns 1 even when nothing is sent.
        int CardState; // after the call
    } rows[] = {
        {"coin", [](Player* p) { p->DataServer_GetCoinReq(); }, {ByteWriter().U8(21).Bytes() + Acc()}, 0},
        {"coin change", [](Player* p) { p->DataServer_CoinChangeReq(-5); },
         {ByteWriter().U8(22).U32(kID).Bytes() + Acc() + ByteWriter().U32(0xFFFFFFFB).Bytes()}, 0},
        {"two prizes, one asked", [](Player* p) { p->DataServer_GetPrize(); p->DataServer_GetPrize(); },
         {ByteWriter().U8(24).Bytes() + Acc()}, 0},
        {"prize item check", [](Player* p) { p->DataServer_CheckPrizeItem(); }, {ByteWriter().U8(30).Bytes() + Acc()}, 0},
        {"compensation count", [](Player* p) { p->DataServer_GetExpiationCount(); },
         {ByteWriter().U8(31).Bytes() + Acc()}, 0},
        {"compensations 0, 3, 257 and 256",
         [](Player* p) {
             // Index 0 sends nothing, while 257 and 256 go out as their low byte, 1 and 0, so only
             // three of the four calls appear among the expected payloads.
             p->DataServer_GetExpiation(0);
             p->DataServer_GetExpiation(3);
             p->DataServer_GetExpiation(257);
             p->DataServer_GetExpiation(256);
         },
         {ByteWriter().U8(32).Bytes() + Acc() + ByteWriter().U8(3).Bytes(),
          ByteWriter().U8(32).Bytes() + Acc() + ByteWriter().U8(1).Bytes(),
          ByteWriter().U8(32).Bytes() + Acc() + ByteWriter().U8(0).Bytes()},
         0},
        {"billboard level", [](Player* p) { p->DataServer_GetBillboardLV(); }, {}, 0},
        {"card query", [](Player* p) { p->SendQueryNewGuyCardState("card1"); },
         {ByteWriter().U8(42).U8(111).U8(5).Text("card1").Bytes()}, 1},
        // A length byte cannot say 256: another card would be named, so nothing goes out.
        {"card query, id too long", [longCard](Player* p) { p->SendQueryNewGuyCardState(longCard); }, {}, 1},
        {"card update",
         [](Player* p) { p->SendUpdateNewGuyCardState("c", true, "", 7, "0123456789abcdefghijkl"); },
         {ByteWriter().U8(42).U8(112).U8(1).Text("c").U8(1).U32(0).U8(7).Text("0123456789abcdefghi").U8(0).Bytes()},
         0},
        {"card update, id too long",
         [longCard](Player* p) { p->SendUpdateNewGuyCardState(longCard, false, "x", 1, "t"); }, {}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        PlayerScene scene;
        Player* p = scene.Login(kID, 10, 10);
        p->SetAccID("acc");
        // Drops whatever the login itself sent, so only the row's call is compared.
        scene.Net.Sent.clear();
        row.Call(p);
        EXPECT_EQ(Payloads(scene), row.Sent);
        EXPECT_EQ(p->GetQueryNewGuyCardState(), row.CardState);
    }
}

// The change request writes its line and leaves the balance to the DataServer's answer.
TEST(PlayerAccount, CoinChangeLeavesTheBalanceAlone) {
    PlayerScene scene;
    Player* p = scene.Login(kID, 10, 10);
    p->SetAccID("acc");
    // With a known balance of 100, the request for 30 can be shown to leave it untouched.
    p->SetCoin(100);
    LogCapture log;
    p->DataServer_CoinChangeReq(30);
    EXPECT_EQ(p->GetCoin(), 100);
    // The log line names both the account and the requested amount.
    EXPECT_EQ(log.Count("Player::DataServer_CoinChangeReq, accid = acc, coinCount = 30"), 1);
}

TEST(PlayerAccount, TheCardAnswerQueuesItsEventAndTheClearForgetsIt) {
    PlayerScene scene;
    Player* p = scene.Login(kID, 10, 10);
    EXPECT_EQ(p->GetQueryNewGuyCardState(), 0);
    EXPECT_EQ(p->GetNewGuyCardID(), "");
    EXPECT_FALSE(p->GetNewGuyCardIsUsed());
    // The user data holds a zero byte; comparing it against the three-character string checks that
    // it is kept whole and not cut at the zero.
    p->SetNewGuyCardState("card", true, std::string("u\0d", 3), 4, "2030");
    p->OnNewGuyCardStateArrived();
    // 2 marks an answer that has arrived, after 0 for none and 1 for waiting.
    EXPECT_EQ(p->GetQueryNewGuyCardState(), 2);
    ASSERT_EQ(scene.Env.PlayerEvents.size(), 1u);
    EXPECT_EQ(scene.Env.PlayerEvents[0].Name, "DataServer_QueryNewGuyCardState");
    // The queued event carries the pool index of the player it concerns.
    EXPECT_EQ(scene.Env.PlayerEvents[0].PlayerIndex, p->GetIndex());
    EXPECT_EQ(p->GetNewGuyCardUserData(), std::string("u\0d", 3));

    // A new query keeps the last answer until the next one.
    p->SendQueryNewGuyCardState("other");
    // The state goes back to waiting, but the earlier answer's card id stays until a new answer
    // replaces it.
    EXPECT_EQ(p->GetQueryNewGuyCardState(), 1);
    EXPECT_EQ(p->GetNewGuyCardID(), "card");

    // Gives added coins and an asked prize so that Clear has these values to reset.
    p->SetAddCoins(9);
    p->DataServer_GetPrize();
    // Clear must empty every card field, the added coins and the prize flag, because the pooled
    // object serves the next login.
    p->Clear();
    EXPECT_EQ(p->GetQueryNewGuyCardState(), 0);
    EXPECT_EQ(p->GetNewGuyCardID(), "");
    EXPECT_FALSE(p->GetNewGuyCardIsUsed());
    EXPECT_EQ(p->GetNewGuyCardUserData(), "");
    EXPECT_EQ(p->GetNewGuyCardCardType(), 0);
    EXPECT_EQ(p->GetNewGuyCardValidTime(), "");
    EXPECT_EQ(p->GetAddCoins(), 0);
    EXPECT_FALSE(p->GetPrizeAsked());
}
