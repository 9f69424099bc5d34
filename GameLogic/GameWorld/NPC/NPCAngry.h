#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class GameNPC;
class IWorldCopy;
class IPY_NPCAngry;
class IPY_NPCAngrityValue;

// One slot of an NPC's hatred list: one attacker and what it has earned.
class NPCAngrityValue {
public:
    NPCAngrityValue() = default;
    ~NPCAngrityValue() { m_ScriptTarget.Expire(); }
    NPCAngrityValue(const NPCAngrityValue&) = delete;
    NPCAngrityValue& operator=(const NPCAngrityValue&) = delete;

    int GetObjID() const { return m_ObjID; }
    void SetObjID(int id) { m_ObjID = id; }
    int GetObjType() const { return m_ObjType; }
    void SetObjType(int type) { m_ObjType = type; }
    int GetAngryValue() const { return m_AngryValue; }
    int GetAngryValueEx() const { return m_AngryValueEx; }
    void SetAngryValue(int value, int valueEx) {
        m_AngryValue = value;
        m_AngryValueEx = valueEx;
    }
    int GetIsDisable() const { return m_IsDisable; }
    void SetIsDisable(int flag) { m_IsDisable = flag; }
    // Every field but the view.
    void Empty();

    IPY_NPCAngrityValue* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }
    void ExpireScriptViews() {
        m_ScriptTarget.Expire();
        m_Interface.Reset();
    }

private:
    int32_t m_ObjType = 0;
    int32_t m_ObjID = 0;
    int32_t m_AngryValue = 0;
    int32_t m_AngryValueEx = 0;
    int32_t m_IsDisable = 0;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};

// An NPC's hatred list: a fixed number of slots sized by Init. Adding hatred links the attacker back
// to the NPC (the attacker's angry-NPC list), so scripts can ask an actor who hates it.
class NPCAngry {
public:
    NPCAngry(GameNPC* owner, IWorldCopy* world);
    ~NPCAngry();
    NPCAngry(const NPCAngry&) = delete;
    NPCAngry& operator=(const NPCAngry&) = delete;

    void SetCurrentGameWorld(IWorldCopy* world) { m_World = world; }
    void Init(int count);
    void AddAngry(int objID, int objType, int value, int valueEx);
    void DeleteAngry(int objID, int objType);
    void Clear();
    void Resort(uint32_t tick);
    NPCAngrityValue* FindNPCAngry(int objID, int objType);
    int GetAngryCount() const { return static_cast<int>(m_Slots.size()); }
    NPCAngrityValue* GetAngryValueTag(int index) const;
    uint32_t GetLastResortTick() const { return m_LastResortTick; }
    void SetLastResortTick(uint32_t tick) { m_LastResortTick = tick; }
    bool IsChanged() const { return m_Changed != 0; }

    // Removes the owner from the angry-NPC list of every attacker that was linked to it and not
    // unlinked since, so no actor keeps the owner once it is cleared for reuse or freed.
    void ForgetAttackers();
    // After ForgetAttackers, for the next NPC of the pool entry: no slot, as before the first Init.
    void DropSlots();

    IPY_NPCAngry* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }
    // The owner is cleared for reuse: views of the list and of every slot kept until now go stale,
    // so none reaches the next NPC of the pool entry.
    void ExpireScriptViews();

private:
    NPCAngrityValue* FreeSlot();
    void Unlink(int objID, int objType);

    GameNPC* m_Owner;
    IWorldCopy* m_World;
    std::vector<std::unique_ptr<NPCAngrityValue>> m_Slots;
    uint32_t m_LastResortTick = 0;
    uint8_t m_Changed = 0;
    // Attackers holding the owner in their angry-NPC list: (type, id).
    std::vector<std::pair<int, int>> m_Linked;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};
