#pragma once
#include "ShareDefine/AAutoQueue.h"

#include <memory>
#include <string>
#include <vector>

class IPY_ItemFactory;
class SingleItem;
struct tagRoleItem;

// The pool of every item instance of the process and the owner of the records of the items handed
// out. Items are made 100 at a time and never deleted while the server runs.
class ItemFactory {
public:
    static constexpr int GrowStep = 100;

    ItemFactory();
    ~ItemFactory();
    ItemFactory(const ItemFactory&) = delete;
    ItemFactory& operator=(const ItemFactory&) = delete;

    // An empty item with a fresh zeroed record; null on an inconsistency (logged), which keeps no
    // pool entry and no record.
    SingleItem* FindEmptyItem();
    // Resets the item, empty or not, puts it back and deletes its record; an item without a record
    // (cleared already) is left where it is.
    void ClearItem(SingleItem* item);
    // A new item of a known type: new GUID, count 1, the current local time; null for an unknown type.
    SingleItem* CreateItem(int itemTypeID);
    // An item read from the Base64 text of one saved record; null when the text holds no whole record.
    SingleItem* AddItem(const std::string& text);
    // An item read from one saved record within length bytes; null when the bytes hold none.
    SingleItem* CreateItemFromRecord(const char* data, int length);

    int GetUsedCount() const { return m_Pool.Count() - m_Pool.EmptyCount(); }
    int GetPoolCount() const { return m_Pool.Count(); }
    int GetRecordCount() const { return static_cast<int>(m_Records.size()); }
    // The records in no order that means anything; null outside the list.
    const tagRoleItem* GetRecordAt(int index) const;
    SingleItem* GetAt(int index) const { return m_Pool.GetAt(index); }
    // After the shared data was reloaded: every item looks its template up again.
    int RefreshAllItemData();

private:
    // Detaches the item's record and queues the item as free; deletes the record when it is this
    // pool's own (false when it is not in the list).
    bool GiveBack(SingleItem* item);

    // A record and the item it was given to. Each item knows its
    // record's position, so a clear swaps the last record into the gap instead of searching every
    // record of the server: nothing reads the records in order, only their count.
    struct RecordEntry {
        std::unique_ptr<tagRoleItem> Record;
        SingleItem* Item = nullptr;
    };

    AAutoQueue<SingleItem> m_Pool;
    std::vector<RecordEntry> m_Records;
};
