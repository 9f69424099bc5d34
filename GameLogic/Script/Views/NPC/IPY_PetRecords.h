#pragma once
#include "GameLogic/Script/Binding/ScriptTypes.h"

#include <cstdint>

struct tagIPY_PetBattleProp;
struct tagRolePet;

// A pet's saved record as scripts read and replace it whole: every field at least as wide as the saved
// one, so nothing read is cut; storing it back narrows each field to its saved width.
struct tagIPY_RolePet {
    int PetID;
    int PlayerID;
    int NPCID;
    char Name[24];
    int Friendliness;
    int Exp;
    int HPTalent;
    int MPTalent;
    int PhysicAtkTalent;
    int MagicAtkTalent;
    int PhysicDefTalent;
    int MagicDefTalent;
    int BindType;
    int STR;
    int PNE;
    int PHY;
    int CON;
    int Pos;
    int DailyTrainCnt;
    int RemainTrainTime;
    int UseCreatorDrugCnt;
    int LeftPoints;
    BYTE AIMode;
    BYTE IsBattle;
    DWORD BattlePower;
    int IncreateSkillCnt;
    int TrainType;
    BYTE PetIndex;

    tagIPY_RolePet() { Clear(); }
    void Clear();
};

// The script's record from a saved one, each narrower field widened without sign.
tagIPY_RolePet ScriptRolePetFrom(const tagRolePet& saved);
// The saved record a script's record stands for: each field kept in its saved width (low bits), the
// live values (HP, its Ex part, level) and the reserved bytes zero, for the pet to fill in.
tagRolePet SavedRolePetFrom(const tagIPY_RolePet& record);

// What a script's ReadData(data, length) reads: `dataSize` is what the data really holds, and nothing
// past it is read whatever length the script gives (0 stands for a whole record).
int ReadScriptPetBattleProp(tagIPY_PetBattleProp& record, const char* data, int dataSize, int length);
