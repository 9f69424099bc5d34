#pragma once
#include "GameLogic/GameWorld/Records/FamilyVSRecords.h"
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"

#include <cstdint>
#include <memory>
#include <string>

class FamilyWarRecord;
class IPY_FamilyVS;

// The pairing of a family with the family it fights in one family-war instance, with the war's
// record.
class FamilyVS {
public:
    // The pairing names this process's map from the start.
    FamilyVS();
    ~FamilyVS();
    FamilyVS(const FamilyVS&) = delete;
    FamilyVS& operator=(const FamilyVS&) = delete;

    uint32_t GetMapID() const { return m_Pairing.MapID; }
    uint32_t GetFamilyID() const { return m_Pairing.FamilyID; }
    void SetFamilyID(uint32_t id) { m_Pairing.FamilyID = id; }
    std::string GetFamilyName() const;
    // At most 32 bytes are kept, so the field always ends with a zero.
    void SetFamilyName(const std::string& name);
    uint32_t GetVSFamilyID() const { return m_Pairing.VSFamilyID; }
    void SetVSFamilyID(uint32_t id) { m_Pairing.VSFamilyID = id; }
    std::string GetVSFamilyName() const;
    void SetVSFamilyName(const std::string& name);
    uint16_t GetRemainDate() const { return m_Pairing.RemainDate; }
    void SetRemainDate(uint16_t days) { m_Pairing.RemainDate = days; }
    uint8_t GetIsAccept() const { return m_Pairing.IsAccept; }
    void SetIsAccept(uint8_t accepted) { m_Pairing.IsAccept = accepted; }
    int GetFamilyLV() const { return m_FamilyLV; }
    void SetFamilyLV(int level) { m_FamilyLV = level; }
    int GetVSFamilyLV() const { return m_VSFamilyLV; }
    void SetVSFamilyLV(int level) { m_VSFamilyLV = level; }

    // Made on the first request and kept with the pairing.
    FamilyWarRecord* GetFamilyWarRecord();
    // The whole pairing record zeroed (its map id too) and the war record cleared; the two levels
    // stay.
    void Clear();

    // Made on the first request; defined with the view, in the script interface.
    IPY_FamilyVS* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    tagDBFamilyVS m_Pairing;
    int32_t m_FamilyLV = 0;
    int32_t m_VSFamilyLV = 0;
    std::unique_ptr<FamilyWarRecord> m_WarRecord;
};
