#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/Records/PlayerServer.h"

#include <cstdint>
#include <string>

class IPY_Expiation;

// One compensation of the player's account as the DataServer delivered it: money and one item.
class Expiation {
public:
    // Entries from the compensation answer are of type 0, those from a prize notice of type 1.
    static constexpr int TypeCompensation = 0;
    static constexpr int TypePrize = 1;

    Expiation() = default;
    explicit Expiation(const tagExpiation& record, int type) : m_Record(record), m_ExpiationType(static_cast<uint8_t>(type)) {}
    ~Expiation();
    Expiation(const Expiation&) = delete;
    Expiation& operator=(const Expiation&) = delete;

    // Reads one record within length bytes; the bytes used, 0 when it does not fit.
    int ReadData(const char* data, int length);
    const tagExpiation& GetRecord() const { return m_Record; }
    std::string GetAccID() const;
    std::string GetMakerName() const;
    std::string GetCreateTime() const;
    std::string GetAddSkillData() const;
    std::string GetUserData() const { return std::string(m_Record.UserData.begin(), m_Record.UserData.end()); }
    // The time of day of the compensation; the text is kept until the next call.
    const std::string& GetExpiationTime();
    int GetExpiationType() const { return m_ExpiationType; }
    void SetExpiationType(int type) { m_ExpiationType = static_cast<uint8_t>(type); }

    IPY_Expiation* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    tagExpiation m_Record;
    std::string m_TimeText;
    uint8_t m_ExpiationType = 0;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};
