// A player's pets: the list built from the save blob and kept in pet-index order, the save written
// from the loaded records or the live pets, the fight pet, the records the pets send, and the pets
// across their owner's logout and change of map.
#include "GameLogic/GameWorld/Actor/Buff/CBuff.h"
#include "GameLogic/GameWorld/Actor/Buff/CBuffStateManager.h"
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/GameWorld/NPC/NPCRecords.h"
#include "GameLogic/GameWorld/NPC/RolePet.h"
#include "GameLogic/GameWorld/Player/RolePetMgr.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "tests/GameWorld/Actor/ActorKit.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/GameWorld/Player/SaveBlobFixtures.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace saveblob;

namespace {
constexpr int kOwner = 1234;

uint32_t U32(const std::string& s, size_t offset) {
    uint32_t v = 0;
    std::memcpy(&v, s.data() + offset, 4);
    return v;
}

std::string Put32(std::string s, size_t offset, uint32_t value) {
    std::memcpy(s.data() + offset, &value, 4);
    return s;
}

std::string Put16(std::string s, size_t offset, uint16_t value) {
    std::memcpy(s.data() + offset, &value, 2);
    return s;
}

// Player 1234 standing at (10, 10) of a copy whose NPC manager makes its pets. The manager lives in
// the scene, so a test may end it before the player.
struct PetScene {
    PetScene() {
        UseFixtureGameData();
        scene.Env.RealMapID = 10;
        scene.Env.Tick = 4242;
        npcs = std::make_unique<NPCManager>();
        npcs->SetWorldCopy(scene.World.get());
        scene.World->NPCRegistry = npcs.get();
        player = scene.Login(kOwner, 10, 10);
        pets = player->GetPetMgr();
        scene.Net.Sent.clear();
    }
    ~PetScene() { scene.World->NPCRegistry = nullptr; }

    // The two lists loaded and the pet objects made from them, as at login.
    void Load(const std::string& lists) {
        std::vector<char> bytes(lists.begin(), lists.end());
        ASSERT_EQ(pets->LoadSaveData(bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
        pets->CreatePetList();
    }
    // Payloads the player's client received whose Cmd and SubCmd are these.
    std::vector<std::string> Received(uint8_t cmd, uint8_t sub) const {
        std::vector<std::string> out;
        for (const SentEnvelope& e : scene.Net.Sent)
            if (e.Payload.size() >= 2 && static_cast<uint8_t>(e.Payload[0]) == cmd &&
                static_cast<uint8_t>(e.Payload[1]) == sub)
                out.push_back(e.Payload);
        return out;
    }
    std::vector<int> ListedIndexes() const {
        std::vector<int> out;
        for (int i = 0; i < pets->PetList_Cnt(); ++i)
            out.push_back(pets->PetList_At(i)->GetPetIndex());
        return out;
    }

    PlayerScene scene;
    std::unique_ptr<NPCManager> npcs;
    Player* player;
    RolePetMgr* pets;
};

// Two pets of player 1234 saved out of index order, the first with two skills, the second with one.
std::string TwoPets() {
    return List(2, Pet(kOwner, 3, 5003, "Rock", 'q') + Pet(kOwner, 0, 5001, "Rex", 'j')) +
           List(3, PetSkill(kOwner, 12344, 201, 7) + PetSkill(kOwner, 12344, 101, 0) + PetSkill(kOwner, 12341, 301, 9));
}
} // namespace

// The list is in pet-index order whatever order the records were saved in; a new pet takes the
// lowest index no pet holds, and a sixth pet is refused.
TEST(PlayerPets, TheListKeepsIndexOrderAndANewPetTakesTheLowestFreeIndex) {
    PetScene s;
    s.Load(List(3, Pet(kOwner, 3, 5001, "c", 'a') + Pet(kOwner, 0, 5001, "a", 'b') + Pet(kOwner, 1, 5003, "b", 'c')) +
           List(0));
    EXPECT_EQ(s.ListedIndexes(), (std::vector<int>{0, 1, 3}));
    const struct {
        int Index; // -1: refused
        std::vector<int> After;
    } rows[] = {
        {2, {0, 1, 2, 3}},
        {4, {0, 1, 2, 3, 4}},
        {-1, {0, 1, 2, 3, 4}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Index);
        LogCapture log;
        RolePet* pet = s.pets->PetList_Add(5003);
        EXPECT_EQ(s.ListedIndexes(), row.After);
        if (row.Index < 0) {
            EXPECT_EQ(pet, nullptr);
            EXPECT_EQ(log.Count("RolePetMgr::PetList_Add pet list full!"), 1);
            continue;
        }
        ASSERT_NE(pet, nullptr);
        EXPECT_EQ(pet->GetPetIndex(), row.Index);
        EXPECT_EQ(pet->GetID(), kOwner * 10 + row.Index + 1);
        EXPECT_EQ(pet->GetOwner(), s.player);
        EXPECT_EQ(pet->GetPetMgr(), s.pets);
        EXPECT_EQ(pet->GetNPCID(), 5003);
        EXPECT_EQ(+pet->GetRolePet().Pos, 1);
        EXPECT_EQ(+pet->GetRolePet().PlayerID, static_cast<uint32_t>(kOwner));
        EXPECT_EQ(pet->GetIsSummon(), 0);
        EXPECT_EQ(s.pets->PetList_Find(pet->GetID()), pet);
        // Nothing is announced: the scripts send the pet when they want.
        EXPECT_TRUE(s.scene.Net.Sent.empty());
    }
}

// A save before the owner's login has finished writes the loaded records unchanged, whatever was done
// to the pets since; afterwards it writes the live pets: their HP and level, their skills as the
// skill managers hold them, the reserved bytes of the records as they came.
TEST(PlayerPets, TheSaveComesFromTheLoadedRecordsUntilTheLoginHasFinished) {
    const std::string loaded = TwoPets();
    // The list is written in index order: Rex (index 0) first, then Rock; Rex's one skill first.
    const std::string rex = Pet(kOwner, 0, 5001, "Rex", 'j');
    const std::string rock = Pet(kOwner, 3, 5003, "Rock", 'q');
    const std::string liveSkills =
        List(3, PetSkill(kOwner, 12341, 301, 9) + PetSkill(kOwner, 12344, 201, 7) + PetSkill(kOwner, 12344, 101, 0));
    const struct {
        const char* Name;
        bool InitOK;
        std::string Expected;
        int OriginLines;
    } rows[] = {
        {"before the login has finished", false, loaded, 1},
        {"after it", true,
         List(2, Put16(Put32(Put32(rex, 38, 777), 42, 1), 50, 33) + rock) + liveSkills, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        PetScene s;
        s.Load(loaded);
        RolePet* rexPet = s.pets->PetList_Find(12341);
        ASSERT_NE(rexPet, nullptr);
        EXPECT_EQ(rexPet->GetSkillManager()->GetSkillCount(), 1);
        rexPet->SetHP(777, 1, false);
        rexPet->SetLV(33);
        rexPet->SetGrade(5, false);
        s.player->SetInitOK(row.InitOK);
        LogCapture log;
        EXPECT_EQ(s.pets->GetSaveData(), row.Expected);
        EXPECT_EQ(log.Count("GetOriginSaveData!PlayerID:1234 打包宠物技能数据3条"), row.OriginLines);
    }
}

// A pet made from a loaded record holds that record whole, its HP and level, and reads its battle
// values only once it is summoned; a skill of a pet the list does not hold is logged and dropped.
TEST(PlayerPets, LoadedPetsHoldTheirRecordsAndSkillsOfMissingPetsAreLogged) {
    PetScene s;
    LogCapture log;
    s.Load(List(1, Pet(kOwner, 0, 5001, "Rex", 'j')) +
           List(2, PetSkill(kOwner, 12341, 101, 4) + PetSkill(kOwner, 12349, 201, 4)));
    EXPECT_EQ(log.Count("RolePetMgr::CreatePetList pet id 12349 not found!"), 1);
    RolePet* pet = s.pets->PetList_At(0);
    ASSERT_NE(pet, nullptr);
    const tagRolePet& record = pet->GetRolePet();
    const std::string bytes = Pet(kOwner, 0, 5001, "Rex", 'j');
    EXPECT_EQ(std::string(record.GetBuffer(), 107), bytes);
    EXPECT_EQ(pet->GetHP(), U32(bytes, 38));
    EXPECT_EQ(pet->GetLV(), static_cast<int>(U32(bytes, 50) & 0xFFFF));
    EXPECT_EQ(pet->GetBattleProp().STR, 0u);
    pet->Summon(12, 12);
    EXPECT_EQ(pet->GetBattleProp().STR, U32(bytes, 69));
    EXPECT_EQ(pet->GetBattleProp().CON, U32(bytes, 81));
    EXPECT_EQ(pet->GetHit(), 80); // the wolf type's
    EXPECT_EQ(pet->GetSkillManager()->GetSkillCount(), 1);
}

// A saved pet holds its saved skills only, whatever its type gives a new pet: a wolf pet saved with the
// second level of its type's first skill keeps that level and its cool-down, and gets neither of the
// type's skills; a new wolf pet gets both.
TEST(PlayerPets, ASavedPetHoldsItsSavedSkillsAndANewPetItsTypes) {
    PetScene s;
    s.Load(List(1, Pet(kOwner, 0, 5001, "Rex", 'j')) + List(1, PetSkill(kOwner, 12341, 102, 6)));
    RolePet* saved = s.pets->PetList_Find(12341);
    ASSERT_NE(saved, nullptr);
    SkillManager* skills = saved->GetSkillManager();
    ASSERT_EQ(skills->GetSkillCount(), 1);
    EXPECT_EQ(skills->GetSkillByIndex(0)->GetSkillID(), 102);
    EXPECT_EQ(skills->GetSkillByIndex(0)->GetRemainTime(), 6u);

    RolePet* fresh = s.pets->PetList_Add(5001);
    ASSERT_NE(fresh, nullptr);
    SkillManager* given = fresh->GetSkillManager();
    ASSERT_EQ(given->GetSkillCount(), 2);
    EXPECT_EQ(given->GetSkillByIndex(0)->GetSkillID(), 101);
    EXPECT_EQ(given->GetSkillByIndex(1)->GetSkillID(), 201);
}

// The fight pet is the last one summoned until it leaves the map, is deleted or freed; a pet that
// leaves the map stays listed, and deleting or freeing tells the client and empties the pet.
TEST(PlayerPets, TheFightPetFollowsSummonDeathDeleteAndFree) {
    enum Step { Summon, SummonAgain, Dead, Delete, SetFree, Unknown };
    const struct {
        const char* Name;
        std::vector<Step> Steps;
        bool Listed;
        bool Fighting;
        const char* Line;    // nullptr: none
        std::string Packet;  // what the client gets last, empty: nothing
    } rows[] = {
        {"summoned", {Summon}, true, true, nullptr, ""},
        {"summoned twice", {Summon, SummonAgain}, true, true, "RolePet::Summon pet already summon!", ""},
        {"off the map", {Summon, Dead}, true, false, nullptr, ""},
        {"the fight pet deleted", {Summon, Delete}, false, false, nullptr,
         std::string("\x16\x0A", 2) + Put32(std::string(4, '\0'), 0, 12341)},
        {"the fight pet set free", {Summon, SetFree}, false, false, nullptr,
         std::string("\x16\x09", 2) + Put32(std::string(4, '\0'), 0, 12341) + std::string("\x01", 1)},
        {"an id not listed", {Summon, Unknown}, true, true, nullptr, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        PetScene s;
        s.Load(List(1, Pet(kOwner, 0, 5001, "Rex", 'j')) + List(0));
        RolePet* pet = s.pets->PetList_At(0);
        ASSERT_NE(pet, nullptr);
        const uint32_t hp = pet->GetHP();
        LogCapture log;
        for (Step step : row.Steps) {
            s.scene.Net.Sent.clear();
            switch (step) {
            case Summon:
            case SummonAgain:
                pet->Summon(step == Summon ? 20 : 30, 21);
                break;
            case Dead:
                pet->SetDead(0, 0, 0);
                break;
            case Delete:
                s.pets->PetList_Delete(12341);
                break;
            case SetFree:
                s.pets->PetList_SetFree(12341);
                break;
            case Unknown:
                s.pets->PetList_Delete(12342);
                s.pets->PetList_SetFree(12342);
                break;
            }
        }
        EXPECT_EQ(s.pets->GetFightPet(), row.Fighting ? pet : nullptr);
        EXPECT_EQ(s.pets->PetList_Cnt(), row.Listed ? 1 : 0);
        EXPECT_EQ(s.pets->PetList_Find(12341), row.Listed ? pet : nullptr);
        EXPECT_EQ(s.npcs->FindPetByID(12341), row.Listed ? pet : nullptr);
        if (row.Line != nullptr) {
            EXPECT_EQ(log.Count(row.Line), 1);
        }
        if (row.Packet.empty()) {
            EXPECT_TRUE(s.scene.Net.Sent.empty());
        } else {
            ASSERT_EQ(s.scene.Net.Sent.size(), 1u);
            EXPECT_EQ(s.scene.Net.Sent[0].Payload, row.Packet);
            EXPECT_EQ(s.scene.Net.Sent[0].Kind, 1);
        }
        if (!row.Listed) {
            EXPECT_TRUE(pet->IsEmpty());
            EXPECT_EQ(pet->GetOwner(), nullptr);
            EXPECT_EQ(pet->GetZone(), nullptr);
            EXPECT_EQ(+pet->GetRolePet().NPCID, 0u);
        } else if (row.Fighting) {
            EXPECT_EQ(pet->GetIsSummon(), 1);
            EXPECT_EQ(pet->GetPosX(), 20);
            EXPECT_NE(pet->GetZone(), nullptr);
            EXPECT_EQ(pet->GetVisible(), 1);
        } else {
            EXPECT_EQ(pet->GetIsSummon(), 0);
            EXPECT_EQ(pet->GetPosX(), 0xFFFF);
            EXPECT_EQ(pet->GetZone(), nullptr);
            EXPECT_EQ(pet->GetHP(), hp); // leaving the map is no death
        }
    }
}

// The records a pet sends its owner: its whole description, the property refreshes with their codes
// (only when asked to notify), its skill removal, and its appearance for others; a pet whose owner is
// not a player sends nothing to an owner.
TEST(PlayerPets, APetsRecordsCarryItsValues) {
    PetScene s;
    RolePet* pet = s.pets->PetList_Add(5001);
    ASSERT_NE(pet, nullptr);
    // A new wolf pet comes with its type's two skills, eight bytes each in its description.
    ASSERT_EQ(pet->GetSkillManager()->GetSkillCount(), 2);
    EXPECT_EQ(pet->GetPetInfoPacket().size(), 208u + 2 * 8);
    // A pet with no skills and no name.
    pet->GetSkillManager()->Clear();
    EXPECT_EQ(pet->GetPetInfoPacket().size(), 208u);

    const struct {
        const char* Name;
        std::function<void(RolePet&)> Do;
        std::string Expected; // empty: nothing sent
    } rows[] = {
        {"grade with notice", [](RolePet& p) { p.SetGrade(9, true); },
         std::string("\x16\x08", 2) + Put32(std::string(4, '\0'), 0, 12341) + std::string("\x07\x09\0\0\0", 5)},
        {"quality level with notice", [](RolePet& p) { p.SetQualityLV(9, true); },
         std::string("\x16\x08", 2) + Put32(std::string(4, '\0'), 0, 12341) + std::string("\x28\x09\0\0\0", 5)},
        {"points without notice", [](RolePet& p) { p.SetLeftPoints(9, false); }, ""},
        {"a refresh to the owner alone", [](RolePet& p) { p.Sync_RefreshProp(55, 0x01020304, false, false); },
         std::string("\x16\x08", 2) + Put32(std::string(4, '\0'), 0, 12341) + std::string("\x37\x04\x03\x02\x01", 5)},
        {"training starts", [](RolePet& p) { p.Sync_PetTrainingStart(600); },
         std::string("\x16\x03", 2) + Put32(Put32(std::string(8, '\0'), 0, 12341), 4, 600)},
        {"training ends", [](RolePet& p) { p.Sync_PetTrainingEnd(); },
         std::string("\x16\x04", 2) + Put32(std::string(4, '\0'), 0, 12341)},
        {"a skill removed with notice", [](RolePet& p) {
             p.GetSkillManager()->LearnSkillByID(201, false);
             p.GetSkillManager()->DeleteSkillBySkillID(201, true);
         },
         std::string("\x16\x0C", 2) + Put32(Put32(std::string(8, '\0'), 0, 12341), 4, 201)},
        {"no player owner", [](RolePet& p) {
             p.SetOwner(nullptr);
             p.SetGrade(9, true);
             p.Sync_PetInfo();
             p.Sync_PetTrainingEnd();
         },
         ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        pet->SetOwner(s.player);
        s.scene.Net.Sent.clear();
        row.Do(*pet);
        if (row.Expected.empty()) {
            EXPECT_TRUE(s.scene.Net.Sent.empty());
            continue;
        }
        ASSERT_EQ(s.scene.Net.Sent.size(), 1u);
        EXPECT_EQ(s.scene.Net.Sent[0].Payload, row.Expected);
    }
    pet->SetOwner(s.player);

    // The whole pet: a name and two skills make it longer by their bytes; its index closes it.
    tagRolePet record = pet->GetRolePet();
    std::strcpy(record.Name, "Rex");
    record.DailyTrainCnt = 6;
    pet->SetRolePet(record);
    pet->GetSkillManager()->LearnSkillByID(101, false);
    pet->GetSkillManager()->LearnSkillByID(301, false);
    pet->SetGrade(3, false);
    s.scene.Net.Sent.clear();
    pet->Sync_PetInfo();
    ASSERT_EQ(s.scene.Net.Sent.size(), 1u);
    const std::string info = s.scene.Net.Sent[0].Payload;
    ASSERT_EQ(info.size(), 208u + 3 + 2 * 8);
    EXPECT_EQ(info.substr(0, 2), std::string("\x16\x01", 2));
    EXPECT_EQ(U32(info, 2), 12341u);
    EXPECT_EQ(U32(info, 6), static_cast<uint32_t>(kOwner));
    EXPECT_EQ(U32(info, 10), 5001u);
    EXPECT_EQ(info.substr(14, 4), std::string("\x03Rex", 4));
    EXPECT_EQ(U32(info, 18 + 1 + 2 + 4), 3u); // grade after bind type, level and exp
    EXPECT_EQ(static_cast<uint8_t>(info[info.size() - 1]), 0); // pet index 0

    // Its appearance as another player's client gets it.
    pet->Summon(20, 21);
    const std::string appear = pet->GetAppearPacket();
    std::string fields(20, '\0');
    for (const auto& [offset, value] : {std::pair<size_t, uint32_t>{0, 12341}, {4, 5001}, {8, kOwner}, {12, 20}, {16, 21}})
        fields = Put32(fields, offset, value);
    EXPECT_EQ(appear, std::string("\x04\x35", 2) + fields + std::string("\x06", 1));
}

// The pet billboard goes to the GameServer with no player: the flag, the values, the text cut to 32
// bytes and zero-filled, the fifth value's low byte and the sixth's low 16 bits.
TEST(PlayerPets, TheBillboardGoesToTheGameServerWithTheScriptsValues) {
    PetScene s;
    s.pets->GameServer_UpdatePetBillboard(true, 0x01020304, 7, std::string(40, 'x'), 0x1AB, 0x12345678, -1);
    ASSERT_EQ(s.scene.Net.Routed.size(), 1u);
    const SentEnvelope& sent = s.scene.Net.Routed[0];
    EXPECT_EQ(sent.Kind, 6);
    EXPECT_EQ(sent.PlayerIndex, 0xFFFF);
    EXPECT_EQ(sent.SessionID, 0u);
    const std::string& b = sent.Payload;
    ASSERT_EQ(b.size(), 53u);
    EXPECT_EQ(b.substr(0, 3), std::string("\x05\x08\x01", 3));
    EXPECT_EQ(U32(b, 3), 0x01020304u);
    EXPECT_EQ(U32(b, 7), 7u);
    EXPECT_EQ(b.substr(11, 33), std::string(32, 'x') + std::string(1, '\0'));
    EXPECT_EQ(static_cast<uint8_t>(b[44]), 0xAB);
    EXPECT_EQ(U32(b, 45), 0x5678u);
    EXPECT_EQ(U32(b, 49), 0xFFFFFFFFu);
}

// Pets against their owner's life: a logout frees them (out of the copy's registry, the objects
// handed out again), a death leaves them, a change of map carries the summoned one in the remap and
// takes it off this map; and a copy that goes before the player leaves the player's list empty.
TEST(PlayerPets, PetsEndWithTheirOwnersLogoutGoAlongOnAChangeOfMapAndLeaveWithTheirCopy) {
    enum Event { Logout, Death, ChangeMap, CopyGoes };
    const struct {
        const char* Name;
        Event What;
        bool Freed;
        size_t Carried;
    } rows[] = {
        {"logout", Logout, true, 0},
        {"death", Death, false, 0},
        {"change of map", ChangeMap, true, 1},
        {"the copy goes first", CopyGoes, false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        PetScene s;
        s.scene.Env.MapFilesByID[900] = tagVornMapFile{};
        s.scene.Data.MapInfos[10] = KitMapInfo();
        s.player->GetDBPlayer()->MapID = 10;
        s.Load(TwoPets());
        RolePet* rex = s.pets->PetList_Find(12341);
        RolePet* rock = s.pets->PetList_Find(12344);
        ASSERT_NE(rex, nullptr);
        ASSERT_NE(rock, nullptr);
        rex->Summon(11, 10);
        rex->SetMaxHP(900, 2);
        rex->SetMinAtk(40);
        rex->SetLeftPoints(6, false);
        rex->SetGrade(4, false);
        rex->SetQualityLV(8, false);
        rex->SetTraining(true);
        ASSERT_NE(rex->GetBuffManager(1)->AddBuff(101, 4242, 0, 0), nullptr);

        tagMGPlayerRemap remap;
        switch (row.What) {
        case Logout:
            s.scene.Logout(s.player);
            break;
        case Death:
            s.player->SetDead(1, 2);
            break;
        case ChangeMap: {
            s.scene.Net.Sent.clear();
            s.player->SendChangeMapRemap(900, 2, 5, 6, 0);
            const SentEnvelope* sent = nullptr;
            for (const SentEnvelope& e : s.scene.Net.Sent)
                if (e.Kind == 2)
                    sent = &e;
            ASSERT_NE(sent, nullptr);
            ASSERT_NE(remap.ReadData(sent->Payload.data(), static_cast<int>(sent->Payload.size())), 0);
            // The remap took the player off: its clear freed the pets.
            EXPECT_EQ(s.scene.Env.DeletedPlayers.size(), 1u);
            break;
        }
        case CopyGoes:
            s.scene.World->NPCRegistry = nullptr;
            s.npcs.reset();
            EXPECT_EQ(s.pets->PetList_Cnt(), 0);
            EXPECT_EQ(s.pets->GetFightPet(), nullptr);
            s.scene.Logout(s.player);
            continue;
        }
        ASSERT_EQ(remap.Pets.size(), row.Carried);
        EXPECT_EQ(+remap.PetCount, row.Carried);
        if (row.Carried != 0) {
            const tagMGSummonPetChangeMap& carried = remap.Pets[0];
            EXPECT_EQ(carried.PetID, 12341u);
            EXPECT_EQ(carried.MaxHP, 900u);
            EXPECT_EQ(carried.MaxHPEx, 2u);
            EXPECT_EQ(carried.MinAtk, 40u);
            EXPECT_EQ(carried.LeftPoints, 6u);
            EXPECT_EQ(carried.Grade, 4u);
            EXPECT_EQ(carried.QualityLV, 8u);
            EXPECT_EQ(+carried.IsTrain, 1);
            ASSERT_EQ(carried.Buffs.size(), 1u);
            EXPECT_EQ(+carried.Buffs[0].BuffType, 1);
            EXPECT_EQ(+carried.Buffs[0].SkillID, 101);
        }
        for (RolePet* pet : {rex, rock}) {
            EXPECT_EQ(pet->IsEmpty(), row.Freed);
            EXPECT_EQ(s.npcs->FindPetByID(pet == rex ? 12341 : 12344), row.Freed ? nullptr : pet);
            EXPECT_EQ(pet->GetOwner(), row.Freed ? nullptr : s.player);
        }
        if (row.Freed) {
            // The pool hands the same objects out again, the first made first.
            EXPECT_EQ(s.npcs->AddPlayerPet(77, 0, 5001), rock);
            EXPECT_EQ(s.npcs->AddPlayerPet(77, 1, 5001), rex);
        } else {
            EXPECT_EQ(s.pets->PetList_Cnt(), 2);
            EXPECT_EQ(s.pets->GetFightPet(), rex);
        }
    }
}

// After a change-map login the pets that were out are summoned again beside the player with the
// values they carried, and the client hears the changed points, grade and quality; a carried pet the
// list does not hold is logged.
TEST(PlayerPets, ArrivalSummonsTheCarriedPetsAgainBesideThePlayer) {
    PetScene s;
    s.Load(TwoPets());
    tagMGSummonPetChangeMap carried;
    carried.PetID = 12344;
    carried.MaxHP = 900;
    carried.MinAtk = 40;
    carried.Def = 11;
    carried.MAtkMin = 12;
    carried.MDef = 13;
    carried.LeftPoints = 6;
    carried.Grade = 4;
    carried.QualityLV = 8;
    carried.IsTrain = 1;
    tagMGSummonBuff buff;
    buff.BuffType = 1;
    buff.SkillID = 101;
    buff.RemainTime = 800;
    buff.Value = 33;
    carried.Buffs = {buff};
    carried.BuffCount = 1;
    tagMGSummonPetChangeMap missing;
    missing.PetID = 12345;
    tagMGPlayerRemap remap;
    remap.Pets = {missing, carried};
    remap.PetCount = 2;
    s.player->SetChangeMapData(remap);
    s.scene.Net.Sent.clear();
    LogCapture log;

    s.player->InitChangeMapPlayerSummonInfo();
    EXPECT_EQ(log.Count("Player::InitChangeMapPlayerSummonInfo pet id = 12345 not found!"), 1);
    RolePet* rock = s.pets->PetList_Find(12344);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->GetIsSummon(), 1);
    EXPECT_EQ(s.pets->GetFightPet(), rock);
    EXPECT_EQ(rock->GetPosX(), 10);
    EXPECT_EQ(rock->GetPosY(), 10);
    EXPECT_EQ(rock->Actor::GetMaxHP(), 900);
    EXPECT_EQ(rock->GetMinAtk(), 40);
    EXPECT_EQ(rock->GetMaxAtk(), 40);
    EXPECT_EQ(rock->GetMAtkMax(), 12);
    EXPECT_EQ(rock->GetMDef(), 13);
    EXPECT_EQ(rock->GetLeftPoints(), 6);
    EXPECT_EQ(rock->GetGrade(), 4);
    EXPECT_EQ(rock->GetQualityLV(), 8);
    EXPECT_TRUE(rock->IsTraining());
    ASSERT_EQ(rock->GetBuffManager(1)->GetBuffCount(), 1);
    EXPECT_EQ(rock->GetBuffManager(1)->GetBuff(0)->GetValue(), 33);
    const std::vector<std::string> refreshes = s.Received(0x16, 0x08);
    ASSERT_EQ(refreshes.size(), 3u);
    EXPECT_EQ(static_cast<uint8_t>(refreshes[0][6]), 13); // points
    EXPECT_EQ(static_cast<uint8_t>(refreshes[1][6]), 7);  // grade
    EXPECT_EQ(static_cast<uint8_t>(refreshes[2][6]), 40); // quality
}

// A pet that is out when it is freed (deleted, set free, or its owner logs out) leaves the screens of
// the players that see it; one that was off the map has no one to tell.
TEST(PlayerPets, AFreedPetThatWasOutLeavesTheScreensAroundIt) {
    enum Event { Delete, SetFree, Logout };
    const struct {
        const char* Name;
        Event What;
        bool Out;
    } rows[] = {
        {"deleted while out", Delete, true},
        {"set free while out", SetFree, true},
        {"its owner logs out", Logout, true},
        {"deleted off the map", Delete, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        PetScene s;
        KitPlayer watcher(s.scene.Env, 50, 99);
        s.Load(List(1, Pet(kOwner, 0, 5001, "Rex", 'j')) + List(0));
        RolePet* pet = s.pets->PetList_At(0);
        ASSERT_NE(pet, nullptr);
        if (row.Out) {
            pet->Summon(11, 11);
            pet->GetWatchers().AddEx(99, &watcher);
        }
        watcher.Sent.clear();
        switch (row.What) {
        case Delete:
            s.pets->PetList_Delete(12341);
            break;
        case SetFree:
            s.pets->PetList_SetFree(12341);
            break;
        case Logout:
            s.scene.Logout(s.player);
            break;
        }
        EXPECT_TRUE(pet->IsEmpty());
        EXPECT_EQ(pet->GetAttentionCount(), 0);
        if (!row.Out) {
            EXPECT_TRUE(watcher.Sent.empty());
            continue;
        }
        ASSERT_EQ(watcher.Sent.size(), 1u);
        EXPECT_EQ(watcher.Sent[0].substr(0, 2), std::string("\x04\x07", 2));
        EXPECT_NE(watcher.Sent[0].find(Put32(std::string(4, '\0'), 0, 12341)), std::string::npos);
    }
}

// A pet saved by another owner (player 77's pet of index 2) loaded by player 88 becomes pet 883 of
// player 88, and its skill, saved under pet 773, follows it.
TEST(PlayerPets, APetOfAnotherOwnerIsMadeUnderTheLoadingPlayersIds) {
    PetScene s;
    Player* other = s.scene.Login(88, 12, 12);
    RolePetMgr* pets = other->GetPetMgr();
    const std::string lists = List(1, Pet(77, 2, 5001, "Old", 'k')) + List(1, PetSkill(77, 773, 201, 5));
    std::vector<char> bytes(lists.begin(), lists.end());
    ASSERT_EQ(pets->LoadSaveData(bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
    LogCapture log;
    pets->CreatePetList();
    EXPECT_EQ(log.Count("not found"), 0);
    ASSERT_EQ(pets->PetList_Cnt(), 1);
    RolePet* pet = pets->PetList_At(0);
    EXPECT_EQ(pet->GetID(), 883);
    EXPECT_EQ(pets->PetList_Find(883), pet);
    EXPECT_EQ(+pet->GetRolePet().PetID, 883u);
    EXPECT_EQ(+pet->GetRolePet().PlayerID, 88u);
    EXPECT_EQ(pet->GetPetIndex(), 2);
    EXPECT_EQ(pet->GetOwner(), other);
    ASSERT_EQ(pet->GetSkillManager()->GetSkillCount(), 1);
    EXPECT_EQ(pet->GetSkillManager()->GetSkillByIndex(0)->GetSkillID(), 201);
    EXPECT_EQ(s.npcs->FindPetByID(883), pet);
}

// The NPC controller's passes move and refresh only pets out on the map: a pet that left the map
// while walking stays off it and sees no one, even with a player in the map's far corner.
TEST(PlayerPets, TheControllerPassesLeaveAPetOffTheMapAlone) {
    PetScene s;
    KitPlayer corner(s.scene.Env, 60, 99);
    corner.PlaceAt(s.scene.World.get(), 99, 99);
    s.Load(List(1, Pet(kOwner, 0, 5001, "Rex", 'j')) + List(0));
    RolePet* pet = s.pets->PetList_At(0);
    ASSERT_NE(pet, nullptr);
    pet->Summon(96, 96);
    EXPECT_GE(pet->GetInSightObjCount(), 1);
    ASSERT_TRUE(pet->Move(98, 98));
    pet->SetDead(0, 0, 0);

    s.npcs->MovePets(1000000);
    s.npcs->RefreshPetSight();
    EXPECT_EQ(pet->GetPosX(), 0xFFFF);
    EXPECT_EQ(pet->GetZone(), nullptr);
    EXPECT_EQ(pet->GetInSightObjCount(), 0);
    EXPECT_EQ(pet->GetAttentionCount(), 0);

    // Out again, far from the player: the pass finds the player once it comes near.
    pet->Summon(50, 50);
    EXPECT_EQ(pet->GetInSightObjCount(), 0);
    corner.ChangePos(52, 52);
    s.npcs->RefreshPetSight();
    EXPECT_EQ(pet->GetInSightObjCount(), 1);
}

// The pet's appearance goes to the players within 24 cells of its owner but not to the owner; its new
// name to the players that see the owner and to the owner.
TEST(PlayerPets, TheAppearanceAndTheNewNameReachThePlayersAroundTheOwner) {
    PetScene s;
    Player* near = s.scene.Login(77, 14, 14);
    Player* far = s.scene.Login(78, 90, 90);
    s.scene.RefreshSights();
    RolePet* pet = s.pets->PetList_Add(5001);
    ASSERT_NE(pet, nullptr);
    pet->Summon(11, 11);
    auto received = [&](Player* who, uint8_t sub) {
        int count = 0;
        for (const SentEnvelope& e : s.scene.Net.SentTo(static_cast<uint16_t>(500 + who->GetIndex())))
            if (e.Payload.size() >= 2 && static_cast<uint8_t>(e.Payload[1]) == sub &&
                (e.Payload[0] == 4 || e.Payload[0] == 22))
                ++count;
        return count;
    };
    s.scene.Net.Sent.clear();
    pet->Sync_PetAppear();
    EXPECT_EQ(received(near, 53), 1);
    EXPECT_EQ(received(s.player, 53), 0);
    EXPECT_EQ(received(far, 53), 0);

    s.scene.Net.Sent.clear();
    pet->Sync_PetRenameResult("Rex");
    EXPECT_EQ(received(near, 7), 1);
    EXPECT_EQ(received(s.player, 7), 1);
    EXPECT_EQ(received(far, 7), 0);
    const std::vector<std::string> renamed = s.Received(22, 7);
    ASSERT_FALSE(renamed.empty());
    EXPECT_EQ(renamed[0], std::string("\x16\x07", 2) + Put32(std::string(4, '\0'), 0, 12341) + "\x03Rex");
}
