#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/Records/LoginRemap.h"

class IPY_BMChangeMapAsk;

// A change-map ask from the balance side, kept whole until the scripts answer and clear the asks.
// The record is the first base, so the ask and its record share the address a handle names.
class BMChangeMapAsk : public tagBMChangeMapAsk {
public:
    explicit BMChangeMapAsk(const tagBMChangeMapAsk& ask) : tagBMChangeMapAsk(ask) {}
    ~BMChangeMapAsk() {
        m_ScriptTarget.Expire();
        m_Interface.Reset();
    }
    BMChangeMapAsk(const BMChangeMapAsk&) = delete;
    BMChangeMapAsk& operator=(const BMChangeMapAsk&) = delete;

    IPY_BMChangeMapAsk* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};
