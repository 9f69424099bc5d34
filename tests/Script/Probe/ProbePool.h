#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/Team/IPY_Team.h"

#include <memory>
#include <string>
#include <vector>

// A game object in miniature, for the binding tests: pooled, cleared and reused like players and
// NPCs, with its own view and anchor.
class ProbeObject;

class IPY_Probe : public ScriptViewBase {
public:
    void SetInstance(ProbeObject* object, ScriptAnchor* anchor) { m_Instance.BindHandle(object, anchor); }
    ProbeObject* GetInstance() { return m_Instance.Get(); }
    int GetValue();
    void Bind(ProbeObject& object);

private:
    ScriptRef<ProbeObject> m_Instance;
};

class ProbeObject {
public:
    ProbeObject() : m_ScriptTarget(this) {}
    IPY_Probe* GetInterface() {
        return m_Interface.Get([this](IPY_Probe& view) { view.Bind(*this); });
    }
    void Clear() {
        m_ScriptTarget.Expire();
        m_Interface.Reset();
        Value = 0;
    }
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

    int Value = 0;

private:
    ScriptTarget m_ScriptTarget;
    ScriptViewSlot<IPY_Probe> m_Interface;
};

inline int IPY_Probe::GetValue() {
    IPY_GUARD("IPY_Probe::GetValue", m_Instance);
    return m_Instance->Value;
}

inline void IPY_Probe::Bind(ProbeObject& object) {
    m_Instance.Bind(&object, object.GetScriptTarget());
}

// The pool scripts drive by index; a freed entry is the first one handed out again.
int ProbePool_Alloc(int value);
void ProbePool_Free(int index);
IPY_Probe* ProbePool_GetInterface(int index);
ProbeObject* ProbePool_GetHandle(int index);
// The value of the object a handle names, -1 when it names none.
int ProbePool_ValueOf(ProbeObject* object);
// Frees every object, as a destroyed owner does.
void ProbePool_Destroy();

// One team, so the team's own view and handles cross the real module's typemaps.
IPY_Team* ProbeTeam_GetInterface(int teamID);
void ProbeTeam_Replace();
void ProbeTeam_Destroy();

// Conversion probes: each hands its argument back as the script sees it.
int Probe_Bool(bool value);
DWORD Probe_DWord(DWORD value);
WORD Probe_Word(WORD value);
BYTE Probe_Byte(BYTE value);
double Probe_Double(double value);
const char* Probe_Text(const char* text);
std::string Probe_TextLength(const char* text);
BinaryData Probe_Binary(const char* data, DWORD length);
int Probe_Sum(std::vector<int>& values);
std::vector<int> Probe_Reverse(const std::vector<int>& values);
int Probe_Throw(int kind);
// Overload dispatch with a default: level * 10 + flag.
int Probe_LevelFlag(int level, bool flag = true);
