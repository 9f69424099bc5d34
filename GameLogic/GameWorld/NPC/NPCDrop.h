/*
 * Declares a type's drop table and its rate-drop entries. NPCDrop keeps one list of template
 * entries per drop type, sized by SetItemDropTypeCount, plus heap-owned DropItemProperty entries
 * whose tick and flag the scripts set. The NPC_DROP_SHOWS list drives three expansions, for the
 * accessors, the members and the zeroing in Clear, so a name added there gets all three at once.
 * Both types carry a script target for script views.
 */
#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"

#include <cstdint>
#include <memory>
#include <vector>

class INPCType;
class IPY_VornItem;
class IPY_NPCDrop;
class IPY_DropItemProperty;

// One rate-drop entry of a drop table; the scripts time it.
class DropItemProperty {
public:
    // Item ID, property and time are fixed here; tick and flag start at 0 and only the setters
    // change them.
    DropItemProperty(int itemID, int dropProperty, int dropTime)
        : m_ItemID(itemID), m_DropProperty(dropProperty), m_DropTime(dropTime) {}
    ~DropItemProperty() { m_ScriptTarget.Expire(); }
    DropItemProperty(const DropItemProperty&) = delete;
    DropItemProperty& operator=(const DropItemProperty&) = delete;

    int GetItemID() const { return m_ItemID; }
    int GetDropProperty() const { return m_DropProperty; }
    int GetDropTime() const { return m_DropTime; }
    int GetDropTick() const { return m_DropTick; }
    void SetDropTick(int tick) { m_DropTick = tick; }
    int GetIsDrop() const { return m_IsDrop; }
    void SetIsDrop(int flag) { m_IsDrop = flag; }

    IPY_DropItemProperty* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    int32_t m_ItemID;
    int32_t m_DropProperty;
    int32_t m_DropTime;
    int32_t m_DropTick = 0;
    int32_t m_IsDrop = 0;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};

// The drop table of one NPC type: item templates by drop type, rate-drop entries and the show ticks
// and flags the scripts use to time rare drops. The drop decision is the scripts'.
class NPCDrop {
public:
// Each X(name) becomes a show tick and a show flag with a getter and setter each; six names give
// twelve fields.
#define NPC_DROP_SHOWS(X) X(SkillBook) X(Stone) X(Treasure) X(SuperDrop1) X(SuperDrop2) X(SuperDrop3)

    explicit NPCDrop(INPCType* npcData) : m_NPCData(npcData) {}
    ~NPCDrop();
    NPCDrop(const NPCDrop&) = delete;
    NPCDrop& operator=(const NPCDrop&) = delete;

    void SetItemDropTypeCount(int count);
    int GetItemDropTypeCount() const { return static_cast<int>(m_Lists.size()); }
    void AddDropItem(int type, IPY_VornItem* item);
    int GetDropItemCountByType(int type) const;
    IPY_VornItem* GetDropItemByIndex(int type, int index) const;
    // Looks every entry's template up again in the shared data (after a reload of the tables).
    void ReRefreshItemData();
    bool IsInited() const { return m_Inited != 0; }
    void SetInited(bool flag) { m_Inited = flag ? 1 : 0; }
    INPCType* GetNPCData() const { return m_NPCData; }
    void AddDropByRateItem(int itemID, int dropProperty, int dropTime);
    int DropByRateItemCount() const { return static_cast<int>(m_RateDrops.size()); }
    DropItemProperty* DropByRateItemByIndex(int index) const;

// For SkillBook this yields GetSkillBookShowTick, SetSkillBookShowTick, GetIsSkillBookShow and
// SetIsSkillBookShow.
#define NPC_DROP_ACCESSORS(name)                                                                             \
    int Get##name##ShowTick() const { return m_##name##ShowTick; }                                           \
    void Set##name##ShowTick(int tick) { m_##name##ShowTick = tick; }                                        \
    int GetIs##name##Show() const { return m_Is##name##Show; }                                               \
    void SetIs##name##Show(int flag) { m_Is##name##Show = flag; }
    NPC_DROP_SHOWS(NPC_DROP_ACCESSORS)
#undef NPC_DROP_ACCESSORS
    // The twelve show ticks and flags to 0; nothing else.
    void Clear();

    IPY_NPCDrop* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    // AddDropItem sets both fields together; ReRefreshItemData replaces only Item, looked up again
    // by ItemTypeID.
    struct Entry {
        uint32_t ItemTypeID = 0;
        IPY_VornItem* Item = nullptr;
    };

    // Outer index is the drop type, inner index the entry order of AddDropItem.
    std::vector<std::vector<Entry>> m_Lists;
    INPCType* m_NPCData;
    // Held as 0 or 1 by SetInited.
    uint8_t m_Inited = 0;
    std::vector<std::unique_ptr<DropItemProperty>> m_RateDrops;
#define NPC_DROP_MEMBERS(name)                                                                               \
    int32_t m_##name##ShowTick = 0;                                                                          \
    int32_t m_Is##name##Show = 0;
    NPC_DROP_SHOWS(NPC_DROP_MEMBERS)
#undef NPC_DROP_MEMBERS
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};
