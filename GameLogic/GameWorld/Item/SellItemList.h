#pragma once
#include "ShareDefine/AList.h"

// One goods pair of a shop list, as the script gave it.
struct SellItem {
    int First = 0;
    int Second = 0;
};

// The goods pairs a script builds for a shop opening.
class SellItemList {
public:
    void AddItem(int first, int second) { m_Items.Add(new SellItem{first, second}); }
    int Count() const { return m_Items.Count(); }
    const SellItem* GetAt(int index) const { return m_Items.GetAt(index); }

private:
    AList<SellItem> m_Items{true, 10};
};
