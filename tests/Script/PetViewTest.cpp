// The pet records and views as scripts use them, run by the embedded interpreter: records a script
// builds and reads, and (with a logged-in owner and a watcher beside it) the owner's pet list and pets,
// checked by what the pets then hold and what the owner's link sent to whom.
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/GameWorld/NPC/RolePet.h"
#include "GameLogic/GameWorld/Player/RolePetMgr.h"
#include "GameLogic/PythonHost/PyText.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/Utility.h"
#include "tests/GameWorld/Actor/ActorKit.h"
#include "tests/Records/ByteWriter.h"
#include "tests/Script/PlayerViewFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptCases.h"

#include <Python.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace sent_records;

// Script code run in one namespace; `owner` is the script's view of the logged-in player.
const char* const kPrelude = R"(
import IPY_GameObj
import _IPY_GameObj

def bind(handle):
    global owner
    owner = IPY_GameObj.IPY_Player()
    owner.SetInstance(handle)

PET_FIELDS = ["PetID", "PlayerID", "NPCID", "Name", "Friendliness", "Exp", "HPTalent", "MPTalent",
              "PhysicAtkTalent", "MagicAtkTalent", "PhysicDefTalent", "MagicDefTalent", "BindType", "STR",
              "PNE", "PHY", "CON", "Pos", "DailyTrainCnt", "RemainTrainTime", "UseCreatorDrugCnt",
              "LeftPoints", "AIMode", "IsBattle", "BattlePower", "IncreateSkillCnt", "TrainType", "PetIndex"]

def pet_record(**values):
    record = IPY_GameObj.tagIPY_RolePet()
    for name, value in values.items():
        setattr(record, name, value)
    return record

def fields(record):
    return [getattr(record, name) for name in PET_FIELDS]

def stored(name, value):
    return getattr(pet_record(**{name: value}), name)

def cleared():
    record = pet_record(PetID=5, Name="Lucky", LeftPoints=9, AIMode=3, BattlePower=7, PetIndex=4)
    record.Clear()
    return fields(record)

def by_module_functions():
    record = IPY_GameObj.tagIPY_RolePet()
    _IPY_GameObj.tagIPY_RolePet_PetIndex_set(record, 4)
    _IPY_GameObj.tagIPY_RolePet_Name_set(record, "Tiger")
    return (_IPY_GameObj.tagIPY_RolePet_PetIndex_get(record), record.PetIndex, record.Name)

SIXTEEN = bytes(range(1, 17))

def prop_values(prop):
    return [prop.STR, prop.PNE, prop.PHY, prop.CON]

def read_prop(*arguments):
    prop = IPY_GameObj.tagIPY_PetBattleProp()
    prop.STR = 99  # a read starts from a cleared record
    return (prop.ReadData(*arguments), prop_values(prop))

def prop_with(**values):
    prop = IPY_GameObj.tagIPY_PetBattleProp()
    for name, value in values.items():
        setattr(prop, name, value)
    return prop
)";

class PetView : public ScriptViewFixture {
protected:
    void SetUp() override { Script.Open(kPrelude); }

    // The bytes of the native text object (`String`) a script expression gives.
    std::string NativeText(const std::string& expression) {
        PyObject* result = PyRun_String(expression.c_str(), Py_eval_input, Script.Names(), Script.Names());
        EXPECT_NE(result, nullptr) << PendingPyErrorText();
        if (!result)
            return {};
        PyObject* self = PyObject_GetAttrString(result, "this");
        if (!self) {
            PyErr_Clear();
            self = Py_NewRef(result);
        }
        // A wrapped object starts with the address of what it wraps.
        struct Wrapped {
            PyObject_HEAD void* Address;
        };
        std::string text = *static_cast<std::string*>(reinterpret_cast<Wrapped*>(self)->Address);
        Py_DECREF(self);
        Py_DECREF(result);
        return text;
    }
};

struct Row {
    const char* Call;
    const char* Result;
};

std::string ErrorLine(const std::string& bytes) {
    return "Error in tagIPY_PetBattleProp : " + HexDump(bytes.data(), bytes.size()) + " ";
}

TEST_F(PetView, PetRecordFieldsKeepWhatTheirScriptTypeHolds) {
    const Row rows[] = {
        {"fields(IPY_GameObj.tagIPY_RolePet())",
         "('ok', [0, 0, 0, '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0])"},
        {"cleared()",
         "('ok', [0, 0, 0, '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0])"},
        // The record's own fields are 32 bits: narrowing waits for the pet.
        {"stored('Friendliness', 70000)", "('ok', 70000)"},
        {"stored('BindType', -300)", "('ok', -300)"},
        {"stored('PetID', 2**31)",
         "('OverflowError', \"in method 'tagIPY_RolePet_PetID_set', argument 2 of type 'int'\")"},
        {"stored('AIMode', 255)", "('ok', 255)"},
        {"stored('IsBattle', 256)",
         "('OverflowError', \"in method 'tagIPY_RolePet_IsBattle_set', argument 2 of type 'BYTE'\")"},
        {"stored('PetIndex', -1)",
         "('OverflowError', \"in method 'tagIPY_RolePet_PetIndex_set', argument 2 of type 'BYTE'\")"},
        {"stored('BattlePower', 4294967295)", "('ok', 4294967295)"},
        {"stored('BattlePower', 4294967296)",
         "('OverflowError', \"in method 'tagIPY_RolePet_BattlePower_set', argument 2 of type 'DWORD'\")"},
        // The name: up to 24 bytes, read back without the padding.
        {"stored('Name', 'Lucky')", "('ok', 'Lucky')"},
        {"stored('Name', 'x' * 24)", "('ok', 'xxxxxxxxxxxxxxxxxxxxxxxx')"},
        {"stored('Name', b'ab\\x00\\x00')", "('ok', 'ab')"},
        {"stored('Name', 'x' * 25)",
         "('TypeError', \"in method 'tagIPY_RolePet_Name_set', argument 2 of type 'char [24]'\")"},
        {"stored('Name', 5)",
         "('TypeError', \"in method 'tagIPY_RolePet_Name_set', argument 2 of type 'char [24]'\")"},
        {"by_module_functions()", "('ok', (4, 4, 'Tiger'))"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Run(row.Call), row.Result) << row.Call;
}

// Data of any length fills the front of the battle record and leaves the rest zero; nothing past the
// script's data is read, whatever length it gives; every read answers 16.
TEST_F(PetView, BattleRecordReadsBoundedDataAndLogsOddLengths) {
    const std::string sixteen =
        ByteWriter().U32(0x04030201).U32(0x08070605).U32(0x0C0B0A09).U32(0x100F0E0D).Bytes();
    struct ReadRow {
        const char* Call;
        const char* Result;
        bool Logs;
        std::string Logged; // the bytes the log line shows
    };
    const ReadRow rows[] = {
        {"read_prop(SIXTEEN)", "('ok', (16, [67305985, 134678021, 202050057, 269422093]))", false, ""},
        {"read_prop(SIXTEEN, 16)", "('ok', (16, [67305985, 134678021, 202050057, 269422093]))", false, ""},
        {"read_prop(SIXTEEN, 0, 7)", "('ok', (16, [67305985, 134678021, 202050057, 269422093]))", false, ""},
        {"read_prop(SIXTEEN + b'\\x55', 17)", "('ok', (16, [67305985, 134678021, 202050057, 269422093]))",
         true, sixteen + "\x55"},
        {"read_prop(SIXTEEN, 5)", "('ok', (16, [67305985, 5, 0, 0]))", true, sixteen.substr(0, 5)},
        {"read_prop(SIXTEEN[:2])", "('ok', (16, [513, 0, 0, 0]))", true, sixteen.substr(0, 2)},
        // A length past the data reads and logs only what the data holds.
        {"read_prop(SIXTEEN[:6], 16)", "('ok', (16, [67305985, 1541, 0, 0]))", true, sixteen.substr(0, 6)},
        {"read_prop(b'', 0)", "('ok', (16, [0, 0, 0, 0]))", true, ""},
        {"read_prop(SIXTEEN, -3)", "('ok', (16, [0, 0, 0, 0]))", true, ""},
        {"IPY_GameObj.tagIPY_PetBattleProp().GetLength()", "('ok', 16)", false, ""},
        {"(lambda p: (p.Clear(), prop_values(p)))(prop_with(STR=1, CON=-4))", "('ok', (None, [0, 0, 0, 0]))",
         false, ""},
    };
    for (const ReadRow& row : rows) {
        LogCapture log;
        EXPECT_EQ(Run(row.Call), row.Result) << row.Call;
        if (row.Logs) {
            EXPECT_TRUE(log.Has(LogLevel::Error, ErrorLine(row.Logged))) << row.Call;
            EXPECT_EQ(log.Lines().size(), 1u) << row.Call;
        } else {
            EXPECT_TRUE(log.Lines().empty()) << row.Call;
        }
    }
    EXPECT_EQ(NativeText("prop_with(STR=1).GetBuffer()"), ByteWriter().U32(1).U32(0).U32(0).U32(0).Bytes());
    EXPECT_EQ(NativeText("prop_with(PNE=-2, CON=3).GetBuffer(9)"),
              ByteWriter().U32(0).U32(0xFFFFFFFE).U32(0).U32(3).Bytes());
    // Only bytes or a text are data.
    const std::string refused = Run("read_prop(prop_with(STR=1))");
    EXPECT_EQ(refused.rfind("('NotImplementedError', \"Wrong number or type of arguments for overloaded "
                            "function 'tagIPY_PetBattleProp_ReadData'",
                            0),
              0u)
        << refused;
}
constexpr int kOwnerID = 7;
// The owner stands at pool index 0 (GameServer index 500), the watcher beside it at 501.
const std::vector<int> kOwner{500};
const std::vector<int> kWatcher{501};
const std::vector<int> kBoth{500, 501};

// A pet's property refresh (22/8).
Sent PetRefresh(uint32_t petID, int code, uint32_t value, const std::vector<int>& to) {
    return {pskClient, ByteWriter().U8(22).U8(8).U32(petID).U8(code).U32(value).Bytes(), to};
}

// The owner's pet list through the player's view, over a copy whose NPC manager holds the pets.
class PetOwnerView : public PetView {
protected:
    void SetUp() override {
        UseFixtureGameData();
        Npcs.SetWorldCopy(Scene.World.get());
        Scene.World->NPCRegistry = &Npcs;
        Owner = Scene.Login(kOwnerID, 50, 50);
        Scene.Login(8, 52, 50);
        Scene.RefreshSights();
        Scene.Net.Sent.clear();
        PetView::SetUp();
        PyObject* handle = MakeScriptHandle("Player", Owner, &Owner->GetScriptTarget());
        ASSERT_NE(handle, nullptr);
        Script.Call("bind", handle);
        Py_DECREF(handle);
        Exec("pets = owner.GetPetMgr()");
    }
    void TearDown() override {
        // The pets go back to the copy's manager before it goes, and the objects let their views go.
        for (Player* player : Scene.Online) {
            player->GetPetMgr()->Clear();
            player->GetPetMgr()->ExpireScriptViews();
        }
        Scene.World->NPCRegistry = nullptr;
        PetView::TearDown();
    }

    std::vector<Sent> TakeSent() { return TakeGrouped(Scene.Net.Sent); }

    PlayerScene Scene;
    NPCManager Npcs;
    Player* Owner = nullptr;
};

// The list: five pets at most, under the lowest free pet index, ids from the owner's id; the fight
// pet is the summoned one until it goes; a deleted pet's kept view fails its check.
TEST_F(PetOwnerView, PetListAddsFindsSummonsAndDeletes) {
    LogCapture log;
    Exec("added = [pets.PetList_Add(5001) for i in range(6)]");
    const Row rows[] = {
        {"[p is None for p in added]", "('ok', [False, False, False, False, False, True])"},
        {"pets.PetList_Cnt()", "('ok', 5)"},
        {"[p.GetID() for p in added[:5]]", "('ok', [71, 72, 73, 74, 75])"},
        {"[pets.PetList_At(i).GetRolePet().PetIndex for i in range(5)]", "('ok', [0, 1, 2, 3, 4])"},
        {"(pets.PetList_At(-1), pets.PetList_At(5), pets.PetList_Find(76))", "('ok', (None, None, None))"},
        {"pets.PetList_Find(74).GetRolePetPackIndex()", "('ok', 25)"},
        {"pets.PetList_At(2) is not None and pets.PetList_At(2).GetID() == added[2].GetID()", "('ok', True)"},
        {"pets.GetFightPet()", "('ok', None)"},
        {"(added[1].Summon(51, 50), pets.GetFightPet().GetID(), added[1].GetIsSummon())",
         "('ok', (None, 72, True))"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Run(row.Call), row.Result) << row.Call;
    TakeSent();

    // Deleting or freeing a pet tells the owner; an id not listed changes nothing.
    const struct {
        const char* Call;
        const char* Result;
        std::vector<Sent> Records;
    } removals[] = {
        {"(pets.PetList_Delete(72), pets.GetFightPet(), pets.PetList_Cnt())", "('ok', (None, None, 4))",
         {{pskClient, ByteWriter().U8(22).U8(10).U32(72).Bytes(), kOwner}}},
        {"added[1].GetGrade()", "('RuntimeError', (0,))", {}},
        {"(pets.PetList_Delete(99), pets.PetList_SetFree(99), pets.PetList_Cnt())", "('ok', (None, None, 4))",
         {}},
        {"(pets.PetList_SetFree(74), pets.PetList_Find(74), pets.PetList_Cnt())", "('ok', (None, None, 3))",
         {{pskClient, ByteWriter().U8(22).U8(9).U32(74).U8(1).Bytes(), kOwner}}},
        // The lowest free index is taken again first.
        {"pets.PetList_Add(5001).GetID()", "('ok', 72)", {}},
    };
    for (const auto& row : removals) {
        EXPECT_EQ(Run(row.Call), row.Result) << row.Call;
        EXPECT_EQ(TakeSent(), row.Records) << row.Call;
    }
    EXPECT_EQ(log.Count("assert fail: (m_Instance)"), 1);
    EXPECT_EQ(log.Count("RolePetMgr::PetList_Add pet list full!"), 1);

    // A pet's death takes it off the map but leaves it listed, its view working, and no fight pet.
    EXPECT_EQ(Run("(pets.PetList_At(0).Summon(51, 50), pets.GetFightPet().GetID(), "
                  "pets.PetList_At(0).SetDead(1, 2, 3), pets.GetFightPet(), "
                  "pets.PetList_At(0).GetIsSummon(), pets.PetList_Cnt())"),
              "('ok', (None, 71, None, None, False, 4))");
    EXPECT_EQ(Run("pets.PetList_At(0).Summon(51, 50)"), "('ok', None)");
    EXPECT_EQ(Run("pets.PetList_At(0).Summon(51, 50)"), "('ok', None)");
    EXPECT_EQ(log.Count("RolePet::Summon pet already summon!"), 1);
    EXPECT_EQ(log.Count("assert fail"), 1);

    // The billboard goes to the GameServer with the script's values.
    Scene.Net.Routed.clear();
    EXPECT_EQ(Run("pets.GameServer_UpdatePetBillboard(True, 1, 2, 'top', 3, 4, 5)"), "('ok', None)");
    ASSERT_EQ(Scene.Net.Routed.size(), 1u);
    const std::string billboard = Scene.Net.Routed[0].Payload;
    ASSERT_EQ(billboard.size(), 53u);
    EXPECT_EQ(billboard.substr(0, 14), ByteWriter().U8(5).U8(8).U8(1).U32(1).U32(2).Bytes() + "top");
}

// A record read and stored back unchanged changes nothing; a changed one is narrowed to the saved
// widths; the pet's HP and level stay the live ones whatever the record held.
TEST_F(PetOwnerView, RolePetRecordRoundTripsNarrowsAndKeepsTheLiveValues) {
    Exec("pet = pets.PetList_Add(5001)\n"
         "before = fields(pet.GetRolePet())\n"
         "pet.SetRolePet(pet.GetRolePet())\n");
    RolePet* pet = Npcs.FindPetByID(71);
    ASSERT_NE(pet, nullptr);
    pet->SetHP(345, 0, false);
    const int lv = pet->GetLV();
    const Row rows[] = {
        {"fields(pet.GetRolePet()) == before", "('ok', True)"},
        {"before[:4]", "('ok', [71, 7, 5001, ''])"},
        {"pet.SetRolePet(pet_record(PetID=71, PlayerID=7, NPCID=5001, Name='Tiger', Friendliness=70000, "
         "BindType=300, Exp=-1, LeftPoints=65537, AIMode=2, BattlePower=4294967295, PetIndex=0))",
         "('ok', None)"},
        {"fields(pet.GetRolePet())",
         "('ok', [71, 7, 5001, 'Tiger', 4464, -1, 0, 0, 0, 0, 0, 0, 44, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, "
         "4294967295, 0, 0, 0])"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Run(row.Call), row.Result) << row.Call;
    const tagRolePet& saved = pet->GetRolePet();
    EXPECT_EQ(+saved.HP, 345u);
    EXPECT_EQ(+saved.LV, static_cast<uint32_t>(lv));
    EXPECT_TRUE(TakeSent().empty());
}

// Each setter with a notify flag refreshes the owner alone with its code and the value it stored;
// without the flag, and for the plain values, nothing is sent.
TEST_F(PetOwnerView, SettersStoreInTheirWidthsAndNotifyOnlyWhenAsked) {
    Exec("pet = pets.PetList_Add(5001)");
    TakeSent();
    struct NotifyRow {
        const char* Call;
        const char* Result;
        std::vector<Sent> Records;
    };
    const NotifyRow rows[] = {
        {"(pet.SetQualityLV(3), pet.GetQualityLV())", "('ok', (None, 3))", {PetRefresh(71, 40, 3, kOwner)}},
        {"(pet.SetQualityLV(4, False), pet.GetQualityLV())", "('ok', (None, 4))", {}},
        {"(pet.SetGrade(2, False), pet.GetGrade())", "('ok', (None, 2))", {}},
        {"(pet.SetGrade(5), pet.GetGrade())", "('ok', (None, 5))", {PetRefresh(71, 7, 5, kOwner)}},
        {"(pet.SetLeftPoints(70000), pet.GetLeftPoints())", "('ok', (None, 4464))",
         {PetRefresh(71, 13, 4464, kOwner)}},
        {"(pet.SetAIMode(300), pet.GetAIMode())", "('ok', (None, 44))", {PetRefresh(71, 41, 44, kOwner)}},
        {"(pet.SetBattlePower(9), pet.GetBattlePower())", "('ok', (None, 9))",
         {PetRefresh(71, 42, 9, kOwner)}},
        {"(pet.SetIncreateSkillCnt(258), pet.GetIncreateSkillCnt())", "('ok', (None, 2))",
         {PetRefresh(71, 43, 2, kOwner)}},
        {"(pet.SetIsBattle(257), pet.GetIsBattle(), pet.SetTrainType(3), pet.GetTrainType())",
         "('ok', (None, 1, None, 3))", {}},
        {"(pet.SetTraining(True), pet.IsTraining(), pet.SetLastSummonTick(99), pet.GetLastSummonTick())",
         "('ok', (None, True, None, 99))", {}},
        {"pet.GetPetData()", "('ok', None)", {}},
        {"(pet.SetBattleValEx2(5), pet.GetBattleValEx2(), pet.SetIgnoreDefRate(-6), pet.GetIgnoreDefRate())",
         "('ok', (None, 5, None, -6))", {}},
        {"(pet.SetBattleProp(prop_with(STR=1, CON=-1)), prop_values(pet.GetBattleProp()))",
         "('ok', (None, [1, 0, 0, -1]))", {}},
        {"(pet.SetMaxHP(1000, 2), pet.GetMaxHP(), pet.GetMaxHPEx())", "('ok', (None, 1000, 2))", {}},
        // The refresh itself: the code's low byte, to the owner's sight or the owner alone.
        {"pet.Sync_RefreshProp(256 + 5, 9, True)", "('ok', None)", {PetRefresh(71, 5, 9, kBoth)}},
        {"pet.Sync_RefreshProp(5, 9, True, False)", "('ok', None)", {PetRefresh(71, 5, 9, kWatcher)}},
        {"pet.Sync_RefreshProp(5, 9, False)", "('ok', None)", {PetRefresh(71, 5, 9, kOwner)}},
        {"(pet.View_PetDetail(owner), pet.View_PetDetail(None))", "('ok', (None, None))", {}},
        {"pet.Sync_PetTrainingStart(7)", "('ok', None)",
         {{pskClient, ByteWriter().U8(22).U8(3).U32(71).U32(7).Bytes(), kOwner}}},
        {"pet.Sync_PetTrainingEnd()", "('ok', None)",
         {{pskClient, ByteWriter().U8(22).U8(4).U32(71).Bytes(), kOwner}}},
        {"type(pet.GetPassiveBuf()).__name__", "('ok', 'IPY_BuffStateManager')", {}},
    };
    for (const NotifyRow& row : rows) {
        EXPECT_EQ(Run(row.Call), row.Result) << row.Call;
        EXPECT_EQ(TakeSent(), row.Records) << row.Call;
    }
}


// The pet's use skill is the skill template a script hands it (here the owner's), kept as given and
// forgotten when the pet object goes back to the pool.
TEST_F(PetOwnerView, UseSkillKeepsTheScriptsSkillUntilThePetIsFreed) {
    static int skillTemplate = 0;
    auto* skill = reinterpret_cast<IPY_VornSkill*>(&skillTemplate);
    Owner->SetUseSkill(skill);
    Exec("pet = pets.PetList_Add(5001)");
    RolePet* pet = Owner->GetPetMgr()->PetList_At(0);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(Run("(pet.GetUseSkill(), pet.SetUseSkill(owner.GetUseSkill()))"), "('ok', (None, None))");
    EXPECT_EQ(pet->GetUseSkill(), skill);
    EXPECT_EQ(Run("pet.SetUseSkill(None)"), "('ok', None)");
    EXPECT_EQ(pet->GetUseSkill(), nullptr);
    Exec("pet.SetUseSkill(owner.GetUseSkill())");
    Exec("pets.PetList_Delete(pet.GetID())");
    EXPECT_EQ(pet->GetUseSkill(), nullptr);
    Owner->SetUseSkill(nullptr);
}

} // namespace
