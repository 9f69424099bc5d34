#pragma once
#include "ShareDefine/Records/PlayerSave.h"

#include <cstdint>
#include <string>

// Least bodies of what a player holds whose own classes are not built yet. Each owner replaces its
// entry here with the real class (and its clear) when it lands.

// One list of the save blob whose owner is not built yet: its count and its records exactly as they
// arrived, so that a save writes them back unchanged and nothing of the player is lost meanwhile.
struct tagCarriedSaveList {
    uint32_t Count = 0;
    std::string Records;

    void Clear() {
        Count = 0;
        Records.clear();
    }
    // The list as the blob holds it: the count, then the records.
    size_t GetSaveLength() const { return 4 + Records.size(); }
    void AppendSaveData(std::string& out) const;
};

// The per-player managers: packs and items, quests, skills, pets, GM operations, the dictionary,
// titles, formations, trade, repeat events, the truck link, the exam, the identify managers, mail,
// the stall, friends, compensation lists, cooldowns and requests.
struct PlayerBelongings {
    // Save lists carried until their owners take them over, in blob order.
    tagCarriedSaveList Missions;         // tagRoleMission
    tagCarriedSaveList MissionDicts;     // tagRoleMissionDict, all quests' together
    tagCarriedSaveList Skills;           // tagRoleSkill
    tagCarriedSaveList RepeatTimes;      // tagRoleRepeatTime
    tagCarriedSaveList HorseTable;       // tagPlayerHorseTable
    tagCarriedSaveList GMOpers;          // tagGMOper
    tagCarriedSaveList Pets;             // tagRolePet
    tagCarriedSaveList PetSkills;        // tagPetSkill
    tagCarriedSaveList NomalDict;        // tagRoleNomalDict
    tagCarriedSaveList Dienstgrads;      // tagPlayerDienstgrad
    tagCarriedSaveList BattleFormations; // tagBattleFormation

    void Clear() {
        Missions.Clear();
        MissionDicts.Clear();
        Skills.Clear();
        RepeatTimes.Clear();
        HorseTable.Clear();
        GMOpers.Clear();
        Pets.Clear();
        PetSkills.Clear();
        NomalDict.Clear();
        Dienstgrads.Clear();
        BattleFormations.Clear();
    }
};
