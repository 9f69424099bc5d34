// The player view's horse, truck, carrier, face and click methods as scripts call them: a view bound to
// a logged-in player with a watcher beside it. Each call is checked by its answer and by what the
// player's link sent to whom.
#include "tests/Records/ByteWriter.h"
#include "tests/Script/PlayerViewFixture.h"
#include "tests/support/LogCapture.h"

#include <Python.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// The interpreter's leak suppressions come with the other player view test of this binary.

namespace {
using namespace sent_records;
constexpr int kID = 7;
constexpr int kWatcherID = 8;
// The player stands at pool index 0 (GameServer index 500), the watcher beside it at 501.
const std::vector<int> kSelf{500};
const std::vector<int> kSight{500, 501};

ByteWriter Head(int cmd, int sub) { return ByteWriter().U8(cmd).U8(sub); }

const char* const kPrelude = R"(
import IPY_GameObj

# The first player bound is the player's view, the second its watcher's.
def bind(handle):
    global view, other
    bound = IPY_GameObj.IPY_Player()
    bound.SetInstance(handle)
    if "view" in globals():
        other = bound
    else:
        view = bound
)";

class PlayerHorseView : public PlayerViewFixture {
protected:
    void SetUp() override {
        P = Scene.Login(kID, 50, 50);
        Watcher = Scene.Login(kWatcherID, 52, 50);
        OpenScript(kPrelude);
        Bind(*P);
        Bind(*Watcher);
    }

    Player* P = nullptr;
    Player* Watcher = nullptr;
};

struct Row {
    const char* Call;
    const char* Result; // null for ('ok', None)
    std::vector<Sent> Records;
};
} // namespace

TEST_F(PlayerHorseView, ShowsAndStoredValues) {
    const Row rows[] = {
        // Riding only shows: the vehicle is the scripts' to set.
        {"view.SetPlayerVehicle(2)", nullptr, {}},
        {"view.Sync_RideHorse()", nullptr, {{pskClient, Head(4, 40).U32(kID).U8(1).Bytes(), kSight}}},
        {"view.GetPlayerVehicle()", "('ok', 2)", {}},
        {"view.Sync_GetoffHorse()", nullptr, {{pskClient, Head(4, 40).U32(kID).U8(0).Bytes(), kSight}}},
        {"view.View_DownHorse()", nullptr, {{pskClient, Head(4, 51).U32(kID).U16(50).U16(50).Bytes(), kSight}}},
        {"(view.SetPlayerRidehorseState(1), view.GetPlayerRidehorseState())[1]", "('ok', 1)", {}},
        // No truck on the map: the truck's shows send nothing.
        {"view.Sync_GetOnTruck(1)", nullptr, {}},
        {"view.Sync_TruckPosInfo()", nullptr, {}},
        {"view.Sync_TruckMsg(258)", nullptr, {{pskClient, Head(11, 4).U8(2).Bytes(), kSelf}}},
        {"view.Notify_TruckPosQuery(1, 2, 65539)", nullptr,
         {{pskClient, Head(3, 24).U16(1).U16(2).U16(3).Bytes(), kSelf}}},
        {"view.GameServer_RefreshTruckReq()", nullptr, {{pskGameServer, Head(3, 4).U32(0).Bytes(), kSelf}}},
        {"view.Sync_Move(61, 65538)", nullptr, {{pskClient, Head(5, 3).U16(50).U16(50).U16(61).U16(2).Bytes(), kSelf}}},
        {"(view.SetCarryerNPC(None), view.GetCarryerNPC())[1]", "('ok', None)", {}},
        // Faces.
        {"view.View_ShowPlayerFace(260)", nullptr, {{pskClient, Head(4, 32).U32(kID).U8(4).Bytes(), kSight}}},
        {"(view.SetFaceDir(257), view.GetFaceDir())[1]", "('ok', 1)", {}},
        {"(view.SetShowFaceTick(99), view.GetShowFaceTick())[1]", "('ok', 99)", {}},
        // Clicks on others: the player detail answers nothing.
        {"view.SeeOtherPlayer(other)", nullptr, {{pskClient, Head(4, 9).U32(kWatcherID).Bytes(), kSelf}}},
        {"view.PlayerClickOtherPlayerDetail(other, 3, 'abc')", nullptr, {}},
        {"view.PlayerClickOtherPlayerDetail(other)", nullptr, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Call);
        EXPECT_EQ(Run(row.Call), row.Result ? row.Result : "('ok', None)");
        EXPECT_EQ(TakeSent(), row.Records);
    }
}

TEST_F(PlayerHorseView, ClicksWithoutATargetAreRefused) {
    const struct {
        const char* Call;
        const char* Assert;
    } rows[] = {
        {"view.SeeOtherPlayer(None)", "assert fail: (curPlayer)"},
        {"view.SeeOtherPlayer(IPY_GameObj.IPY_Player())", "assert fail: (curPlayer->GetInstance())"},
        {"view.PlayerClickOtherPlayerDetail(None, 1, 'x')", "assert fail: (curPlayer)"},
        {"view.PlayerClickOtherNPCDetail(None)", "assert fail: (npc)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Call);
        LogCapture log;
        EXPECT_EQ(Run(row.Call), "('RuntimeError', (0,))");
        EXPECT_TRUE(log.Has(LogLevel::Error, row.Assert));
        EXPECT_TRUE(TakeSent().empty());
    }
}

// The next occupant of the pooled player rides nothing and is carried by no one.
TEST_F(PlayerHorseView, PoolReuseStartsUnmounted) {
    P->SetPlayerVehicle(2);
    P->SetPlayerRidehorseState(1);
    P->SetShowFaceTick(5);
    Scene.Logout(P);
    ASSERT_EQ(Scene.Login(9, 50, 50), P);
    EXPECT_EQ(P->GetPlayerVehicle(), 0);
    EXPECT_EQ(P->GetPlayerRidehorseState(), 0);
    EXPECT_EQ(P->GetShowFaceTick(), 0u);
    EXPECT_EQ(P->GetCarryerNPC(), nullptr);
}
