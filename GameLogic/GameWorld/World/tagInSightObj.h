#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class GameObj;

// One entry of a sight list: the seen object as it was when the entry was made or last refreshed.
struct tagInSightObj {
    GameObj* Obj = nullptr;
    int32_t Type = 0;
    uint32_t UID = 0; // differs from the object's own once the pooled object was reused
    int32_t ID = 0;
    int16_t PosX = 0;
    int16_t PosY = 0;
    int16_t DestPosX = 0;
    int16_t DestPosY = 0;
    uint8_t Shown = 0; // the viewer has been, or is to be, shown the object
    // Where a scan met the object: cell x, cell y, place in the cell's occupant list.
    int16_t ScanX = -1;
    int16_t ScanY = -1;
    int16_t ScanIndex = -1;

    // Takes the object's current values; shown starts as its visible flag.
    void Init(GameObj* obj);
    // Takes the object's current position, destination and UID.
    void Refresh();
};

struct tagInSightObj_Less {
    bool operator()(const tagInSightObj* a, const tagInSightObj* b) const { return a->UID < b->UID; }
};

// A sight list: entries keyed by UID, appended unsorted and sorted once before the next keyed
// search (positions, Count and GetAt see the order as it is). It owns its entries and keeps those
// it drops for reuse: an object's two lists swap roles at every refresh, so after the first few
// refreshes a refresh allocates nothing. Entries never move while listed.
class SightList {
public:
    SightList() = default;
    ~SightList();
    SightList(const SightList&) = delete;
    SightList& operator=(const SightList&) = delete;

    int Count() const { return static_cast<int>(m_Slots.size()); }
    tagInSightObj* GetAt(int position) const {
        return position < 0 || position >= Count() ? nullptr : m_Slots[static_cast<size_t>(position)].Entry;
    }
    uint32_t KeyAt(int position) const { return m_Slots[static_cast<size_t>(position)].Key; }
    tagInSightObj* Find(uint32_t uid) {
        int i = IndexOf(uid);
        return i < 0 ? nullptr : m_Slots[static_cast<size_t>(i)].Entry;
    }
    int IndexOf(uint32_t uid);
    // A cleared entry listed under uid at the end; the caller fills it.
    tagInSightObj* Append(uint32_t uid);
    bool Delete(uint32_t uid) { return DeleteByIndex(IndexOf(uid)); }
    bool DeleteByIndex(int position);
    void Clear();
    void Sort();
    bool SortPending() const { return m_SortPending; }

private:
    struct Slot {
        uint32_t Key;
        tagInSightObj* Entry;
    };
    std::vector<Slot> m_Slots;
    std::vector<tagInSightObj*> m_Spare;
    bool m_SortPending = false;
};
