#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"

#include <cstdint>

class IPY_PlayerHurtValue;

// One attacker's damage total; the attacker is an id and a kind that the scripts choose.
class PlayerHurtValue {
public:
    PlayerHurtValue() = default;
    PlayerHurtValue(const PlayerHurtValue&) = delete;
    PlayerHurtValue& operator=(const PlayerHurtValue&) = delete;

    int GetValueID() const { return static_cast<int>(m_ValueID); }
    int GetValueType() const { return m_ValueType; }
    int GetHurtValue() const { return m_HurtValue; }
    void SetValueID(int id) { m_ValueID = static_cast<uint32_t>(id); }
    void SetValueType(int type) { m_ValueType = static_cast<uint8_t>(type); }
    void SetHurtValue(int hurtValue, int hurtValueEx) {
        m_HurtValue = hurtValue;
        m_HurtValueEx = hurtValueEx;
    }
    // Adds in 32-bit arithmetic: a total wraps rather than overflowing.
    void AddHurtValue(int hurtValue, int hurtValueEx) {
        m_HurtValue = static_cast<int32_t>(static_cast<uint32_t>(m_HurtValue) + static_cast<uint32_t>(hurtValue));
        m_HurtValueEx =
            static_cast<int32_t>(static_cast<uint32_t>(m_HurtValueEx) + static_cast<uint32_t>(hurtValueEx));
    }
    // The second value is kept beside the first but read by nothing.
    void Clear() {
        m_ValueID = 0;
        m_ValueType = 0;
        m_HurtValue = 0;
    }

    // The script view, made on the first request (defined with the view); it goes stale when the
    // entry is removed or its list's actor is cleared.
    IPY_PlayerHurtValue* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }
    void ExpireScriptViews() {
        m_ScriptTarget.Expire();
        m_Interface.Reset();
    }

private:
    uint32_t m_ValueID = 0;
    uint8_t m_ValueType = 0;
    int32_t m_HurtValue = 0;
    int32_t m_HurtValueEx = 0;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};
