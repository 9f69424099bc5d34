// Values the native code keeps under names of its own (record type bytes, kick reasons, traffic
// kinds, the pet and pack arithmetic) must equal the scripts' constants of the same meaning. The
// object types, buff categories, the team's property code, the pack total and the mirror id base
// are the constants themselves (the native headers use the generated ones), so they need no row.
#include "GameLogic/ClientDispatch/ClientPlayerAccess.h"
#include "GameLogic/GameWorld/Player/PlayerChatRecords.h"
#include "GameLogic/ScriptBase/Constants/PlayerDefineConstants.h"
#include "GameLogic/ScriptBase/Constants/ServerDefineConstants.h"
#include "ShareDefine/Binding/ShareDefineMath.h"
#include "ShareDefine/Counters.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "ShareDefine/Records/PlayerServer.h"

#include <gtest/gtest.h>

namespace {
struct SharedValue {
    const char* Native;
    const char* Constant;
    int NativeValue;
    int ConstantValue;
};

TEST(NativeValues, AgreeWithTheScriptsConstants) {
    using namespace ServerDefine;
    using namespace PlayerDefine;
    const SharedValue rows[] = {
        // Type bytes of the server records.
        {"tagBMSendLineNo::TYPE", "gmMapInitOk", tagBMSendLineNo::TYPE, gmMapInitOk},
        {"tagGMPlayerLogout::TYPE", "gmPlayerLogout", tagGMPlayerLogout::TYPE, gmPlayerLogout},
        {"tagBMCanChangeMap::TYPE", "gmCanChangeMap", tagBMCanChangeMap::TYPE, gmCanChangeMap},
        {"tagBMChangeMapAsk::TYPE", "gmChangeMapAsk", tagBMChangeMapAsk::TYPE, gmChangeMapAsk},
        {"tagMGPlayerRemap::TYPE", "gmChangeMap", tagMGPlayerRemap::TYPE, gmChangeMap},
        {"tagDBGetPlayerMail::TYPE", "gmMailList", tagDBGetPlayerMail::TYPE, gmMailList},
        {"tagDBMailDetailView::TYPE", "gmMailDetail", tagDBMailDetailView::TYPE, gmMailDetail},
        {"tagDPlayerGetItem::TYPE", "gmAccIDSendPrize", tagDPlayerGetItem::TYPE, gmAccIDSendPrize},
        {"tagDMGetExpiationExResult::TYPE", "gmGetExpiation", tagDMGetExpiationExResult::TYPE,
         gmGetExpiation},
        {"tagDMIsMediaCardUsed::TYPE", "gmQueryNewGuyCardState", tagDMIsMediaCardUsed::TYPE,
         gmQueryNewGuyCardState},
        {"tagDMRechargePush::TYPE", "gmReChargePush", tagDMRechargePush::TYPE, gmReChargePush},
        {"tagDMMergePlayerData::TYPE", "gmMergePlayerData", tagDMMergePlayerData::TYPE, gmMergePlayerData},
        {"tagMPRegisterPlayerResult::TYPE", "dgMergeRegisterResult", tagMPRegisterPlayerResult::TYPE,
         dgMergeRegisterResult},
        {"tagMPQueryRegisterResult::TYPE", "dgMergeQueryNewAccount", tagMPQueryRegisterResult::TYPE,
         dgMergeQueryNewAccount},
        {"tagMGPlayerIsBattle::TYPE", "mgPlayerIsBattle", tagMGPlayerIsBattle::TYPE, mgPlayerIsBattle},
        {"tagMGPlayerChangeMapLogin::TYPE", "mgPlayerChangeMapLogin", tagMGPlayerChangeMapLogin::TYPE,
         mgPlayerChangeMapLogin},
        {"tagMapServerToBalanceServer::TYPE", "mgPlayerBroadcastToAllMapServerPlayer",
         tagMapServerToBalanceServer::TYPE, mgPlayerBroadcastToAllMapServerPlayer},
        // Kick reasons of the client packet road.
        {"kKickPackError", "disMapServerError", kKickPackError, disMapServerError},
        {"kKickPackReadError", "disPlayerPackError", kKickPackReadError, disPlayerPackError},
        // Traffic kinds of the counters.
        {"nttType1", "nttClient", nttType1, PlayerDefine::nttClient},
        {"nttType2", "nttInner", nttType2, PlayerDefine::nttInner},
        {"::nttAll", "nttAll", ::nttAll, PlayerDefine::nttAll},
        // The pet and pack arithmetic.
        {"MakeRolePetPackIndex(0)", "rptPetEquip1", MakeRolePetPackIndex(0), rptPetEquip1},
        {"MakeRolePetPackIndex(4)", "rptPetEquip5", MakeRolePetPackIndex(4), rptPetEquip5},
        {"MakePetID(1, 0) - 1", "Def_Player_Pet_ID_Rate", MakePetID(1, 0) - 1, Def_Player_Pet_ID_Rate},
        {"GetItemUserDataType(1)", "iavtValueList", GetItemUserDataType(1), iavtValueList},
        {"GetItemUserDataType(2)", "iavtSingleValue", GetItemUserDataType(2), iavtSingleValue},
    };
    for (const SharedValue& row : rows)
        EXPECT_EQ(row.NativeValue, row.ConstantValue) << row.Native << " differs from " << row.Constant;
}
} // namespace
