#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/Records/PlayerServer.h"

#include <cstdint>
#include <string>

class IPY_PetExpiation;

// A pet the DataServer keeps for the player's account, as it sent it; the scripts hand it back.
class PetExpiation {
public:
    // Read as the record reads its bytes: the texts' last bytes forced to 0.
    explicit PetExpiation(const tagPetExpiation& record) {
        m_Record.ReadData(record.GetBuffer(), tagPetExpiation::LENGTH);
    }
    PetExpiation(const PetExpiation&) = delete;
    PetExpiation& operator=(const PetExpiation&) = delete;

    int GetExpiationIndex() const { return m_Record.ExpiationIndex; }
    std::string GetAccID() const;
    // The time of day of the compensation time; empty when it does not convert. Kept until the next call.
    const std::string& GetExpiationTime();
    int GetNPCID() const { return m_Record.NPCID; }
    int GetLv() const { return m_Record.Lv; }
    int GetExp() const { return m_Record.Exp; }
    int GetFriendliness() const { return m_Record.Friendliness; }
    int GetBindType() const { return m_Record.BindType; }
    int GetUseCreatorDrugCnt() const { return m_Record.UseCreatorDrugCnt; }
    std::string GetSkillIDList() const;
    int GetHPTalent() const { return m_Record.HPTalent; }
    int GetPhysicAtkTalent() const { return m_Record.PhysicAtkTalent; }
    int GetMagicAtkTalent() const { return m_Record.MagicAtkTalent; }
    int GetPhysicDefTalent() const { return m_Record.PhysicDefTalent; }
    int GetMagicDefTalent() const { return m_Record.MagicDefTalent; }

    IPY_PetExpiation* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    tagPetExpiation m_Record;
    std::string m_TimeText;
};
