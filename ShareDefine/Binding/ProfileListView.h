#pragma once
#include "ShareDefine/AList.h"

#include <cstdint>
#include <string>
#include <vector>

class CZK_ProfileNode;

// One row of the profile lists.
struct tagNodeValue {
    uint32_t ThreadID = 0;
    std::string Name;
    double LastTime = 0;
    double AverageTime = 0;
    double TotalTime = 0;
    uint32_t CallCount = 0;
};

// The sections of every thread's view node as three lists: by average time, by total time and by
// call count, the larger first. The first list owns the rows, the sorted three borrow them.
class CProfileListView {
public:
    void Refresh();
    // kind 1: by total time, 2: by call count, any other: by average time.
    int GetCount(int kind) const;
    const tagNodeValue* GetRow(int kind, int position) const;

private:
    const std::vector<const tagNodeValue*>& ListOf(int kind) const;

    AList<tagNodeValue> m_Rows{true, 10};
    std::vector<const tagNodeValue*> m_ByAverage;
    std::vector<const tagNodeValue*> m_ByTotal;
    std::vector<const tagNodeValue*> m_ByCount;
};

// The console's profile tree: one top line per thread, then its view node's sections depth first,
// each with its depth (1 for a direct child of the view node).
struct ProfileTreeLine {
    int Depth = 0;
    std::string Text;
};
std::vector<ProfileTreeLine> ProfileTreeLines();
// "%s - 最后一次耗时:%f - 平均耗时:%f - 总耗时:%f - 调用次数:%d - 占用率: %0.2f%" of one node.
std::string ProfileNodeText(const CZK_ProfileNode& node);
