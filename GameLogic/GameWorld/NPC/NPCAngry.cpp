/*
 * Keeps an NPC's hatred list as a fixed set of slots, each naming an attacker by ID and type with
 * its hatred values. AddAngry adds to the attacker's own slot or takes the first slot at zero
 * hatred. When a world and an owner are set, it also puts the owner in the attacker's angry-NPC
 * list and records the pair in m_Linked, which Unlink undoes. DeleteAngry, Clear and Init empty
 * slots and unlink as they go, ForgetAttackers drops whatever links are left, and Resort orders
 * the slots by falling hatred.
 */
#include "GameLogic/GameWorld/NPC/NPCAngry.h"

#include "GameLogic/GameWorld/Actor/Actor.h"
#include "GameLogic/GameWorld/NPC/GameNPC.h"
#include "GameLogic/GameWorld/World/IWorldCopy.h"
#include "Platform/ServerLog.h"

#include <algorithm>

namespace {
// Only object types 1 and 2 are looked up; any other type yields no actor, so with a world set
// AddAngry refuses it.
Actor* FindAttacker(IWorldCopy* world, int objID, int objType) {
    return objType == 1 || objType == 2 ? world->FindActorByID(objType, objID) : nullptr;
}
} // namespace

void NPCAngrityValue::Empty() {
    // A slot at zero hatred is what FreeSlot hands out, and zero ID and type tell Init and
    // AddAngry there is no attacker left to unlink.
    m_ObjType = m_ObjID = m_AngryValue = m_AngryValueEx = m_IsDisable = 0;
}

NPCAngry::NPCAngry(GameNPC* owner, IWorldCopy* world) : m_Owner(owner), m_World(world) {}

NPCAngry::~NPCAngry() {
    // The script target is expired first, then the cached view is dropped, so scripts holding
    // views of this list see it go stale when it is destroyed.
    m_ScriptTarget.Expire();
    m_Interface.Reset();
}

NPCAngrityValue* NPCAngry::GetAngryValueTag(int index) const {
    // Out-of-range indexes give nullptr, e.g. index 5 with five slots (valid 0..4).
    if (index < 0 || index >= GetAngryCount())
        return nullptr;
    return m_Slots[static_cast<size_t>(index)].get();
}

NPCAngrityValue* NPCAngry::FindNPCAngry(int objID, int objType) {
    for (auto& slot : m_Slots)
        if (slot->GetObjID() == objID && slot->GetObjType() == objType) {
            // Any hit marks the list changed, even when the caller only reads the slot.
            m_Changed = 1;
            return slot.get();
        }
    return nullptr;
}

NPCAngrityValue* NPCAngry::FreeSlot() {
    for (auto& slot : m_Slots)
        if (slot->GetAngryValue() == 0)
            return slot.get();
    // nullptr when every slot holds hatred; AddAngry then drops the new attacker without a slot.
    return nullptr;
}

// In a copy, hatred for an attacker the copy does not hold is refused: no slot names an object
// that is not there.
void NPCAngry::AddAngry(int objID, int objType, int value, int valueEx) {
    Actor* attacker = m_World ? FindAttacker(m_World, objID, objType) : nullptr;
    if (m_World && attacker == nullptr) {
        LogWarning("NPCAngry::AddAngry unknown attacker, type = %d, id = %d", objType, objID);
        return;
    }
    m_Changed = 1;
    // A known attacker has both values summed, e.g. 30/5 plus 10/0 gives 40/5.
    if (NPCAngrityValue* slot = FindNPCAngry(objID, objType)) {
        slot->SetAngryValue(slot->GetAngryValue() + value, slot->GetAngryValueEx() + valueEx);
    } else {
        slot = FreeSlot();
        if (slot == nullptr)
            return;
        // A free slot may still name an earlier attacker that holds the owner: it hates it no more.
        if (m_World && (slot->GetObjID() != 0 || slot->GetObjType() != 0))
            Unlink(slot->GetObjID(), slot->GetObjType());
        slot->SetObjID(objID);
        slot->SetObjType(objType);
        slot->SetAngryValue(value, valueEx);
    }
    // Without a world the slot has already been written above; only the link back to the attacker
    // is skipped.
    if (m_World == nullptr) {
        LogError("NPCAngry::AddAngry curGameWorld == NULL");
        return;
    }
    // Without an owner the slot is likewise kept but nothing is linked.
    if (m_Owner == nullptr)
        return;
    attacker->AddAngryNPC(m_Owner);
    // m_Linked stores (type, id), the reverse of the parameter order; the find keeps one entry per
    // attacker however often AddAngry runs.
    std::pair<int, int> key{objType, objID};
    if (std::find(m_Linked.begin(), m_Linked.end(), key) == m_Linked.end())
        m_Linked.push_back(key);
}

void NPCAngry::Unlink(int objID, int objType) {
    // The m_Linked entry goes even without a world or owner, so ForgetAttackers never tries that
    // attacker again.
    auto it = std::find(m_Linked.begin(), m_Linked.end(), std::pair<int, int>{objType, objID});
    if (it != m_Linked.end())
        m_Linked.erase(it);
    if (m_World == nullptr || m_Owner == nullptr)
        return;
    if (Actor* attacker = FindAttacker(m_World, objID, objType))
        attacker->DeleteAngryNPC(m_Owner);
}

void NPCAngry::DeleteAngry(int objID, int objType) {
    // The lookup marks the list changed even when the missing world stops the delete below.
    NPCAngrityValue* slot = FindNPCAngry(objID, objType);
    if (slot == nullptr)
        return;
    if (m_World == nullptr) {
        LogError("NPCAngry::DeleteAngry curGameWorld == NULL");
        return;
    }
    // Unlink runs while the slot still names the attacker; Empty then zeroes ID and type.
    Unlink(objID, objType);
    slot->Empty();
}

// Player attackers are unlinked; NPC attackers keep the owner in their list until DeleteAngry (or
// until the owner goes).
void NPCAngry::Clear() {
    // Cleared before the world check, so a Clear without a world reads as unchanged while the
    // slots keep their values.
    m_Changed = 0;
    if (m_World == nullptr) {
        LogError("NPCAngry::Clear curGameWorld == NULL");
        return;
    }
    for (auto& slot : m_Slots) {
        // Slots of other types are emptied without Unlink, so their m_Linked entries stay for
        // ForgetAttackers.
        if (slot->GetObjType() == 1)
            Unlink(slot->GetObjID(), 1);
        slot->Empty();
    }
}

void NPCAngry::ExpireScriptViews() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
    // Each slot's own views go stale as well as the list's.
    for (auto& slot : m_Slots)
        slot->ExpireScriptViews();
}

void NPCAngry::ForgetAttackers() {
    std::vector<std::pair<int, int>> linked;
    // The swap empties m_Linked before the checks, so the record is gone even when no actor can be
    // told.
    linked.swap(m_Linked);
    if (m_World == nullptr || m_Owner == nullptr)
        return;
    for (const auto& [type, id] : linked)
        if (Actor* attacker = FindAttacker(m_World, id, type))
            attacker->DeleteAngryNPC(m_Owner);
}

void NPCAngry::DropSlots() {
    m_Slots.clear();
    m_LastResortTick = 0;
    m_Changed = 0;
}

void NPCAngry::Init(int count) {
    m_LastResortTick = 0;
    // Same count, e.g. Init(5) on five slots: the slot objects stay and are only emptied by Clear.
    // Another count, e.g. 5 to 8: every named slot is unlinked, then eight fresh slots are built.
    if (count == GetAngryCount()) {
        Clear();
        return;
    }
    // The slots go: their attackers no longer hate the owner.
    for (auto& slot : m_Slots)
        if (slot->GetObjID() != 0 || slot->GetObjType() != 0)
            Unlink(slot->GetObjID(), slot->GetObjType());
    m_Slots.clear();
    for (int i = 0; i < count; ++i)
        m_Slots.push_back(std::make_unique<NPCAngrityValue>());
}

namespace {
// 1 when a's hatred is below b's, 0 when equal, -1 when above: the greatest hatred sorts first.
int Compare(const NPCAngrityValue* a, const NPCAngrityValue* b) {
    if (a->GetAngryValue() < b->GetAngryValue())
        return 1;
    return a->GetAngryValue() == b->GetAngryValue() ? 0 : -1;
}

using Slots = std::vector<std::unique_ptr<NPCAngrityValue>>;

// Partitions around the middle slot's object, recurses into the left part and loops on the right
// one. The pivot pointer stays valid because swaps move the unique_ptrs, not the objects. Ties may
// change order. Trace for hatred [3,9,5]: pivot 9, swap 0 and 1 to [9,3,5]; then left=1, pivot 3,
// swap 1 and 2 to [9,5,3].
void QuickSort(Slots& slots, int left, int right) {
    int i = 0;
    do {
        i = left;
        int j = right;
        NPCAngrityValue* pivot = slots[static_cast<size_t>((left + right) / 2)].get();
        do {
            // i stops at the first slot whose hatred is not above the pivot's, j at the first not
            // below it.
            while (Compare(slots[static_cast<size_t>(i)].get(), pivot) < 0)
                ++i;
            while (Compare(slots[static_cast<size_t>(j)].get(), pivot) > 0)
                --j;
            if (i <= j) {
                std::swap(slots[static_cast<size_t>(i)], slots[static_cast<size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (left < j)
            QuickSort(slots, left, j);
        left = i;
    } while (i < right);
}
} // namespace

void NPCAngry::Resort(uint32_t tick) {
    // Fewer than two slots need no sort, but the tick is recorded anyway.
    if (GetAngryCount() >= 2)
        QuickSort(m_Slots, 0, GetAngryCount() - 1);
    m_LastResortTick = tick;
}
