/*
 * Builds two read-only views of the profiler's trees. Refresh flattens each thread's view node and
 * all its descendants into owned rows, then fills three pointer lists with the same rows, sorted
 * with the larger first by average time, total time and call count; GetCount and GetRow pick a
 * list by kind. ProfileTreeLines walks the same view nodes into indented text lines. The
 * profiler's lock is held only inside each GetCount and GetAt call, not while a tree is walked.
 */
#include "ShareDefine/Binding/ProfileListView.h"

#include "ShareDefine/Binding/Profile.h"
#include "ShareDefine/TextHelpers.h"

#include <algorithm>

namespace {
double Average(const CZK_ProfileNode& node) {
    // No calls gives 0 instead of a division by zero; a total of 30 ms over 4 calls gives 7.5.
    return node.GetCallCount() == 0 ? 0.0 : node.GetTotalTime() / node.GetCallCount();
}

// The node, then its children depth first in the order of the child list.
void AddRows(uint32_t thread, const CZK_ProfileNode& node, AList<tagNodeValue>& rows) {
    // The rows include the node itself, unlike the tree lines, which start at its children.
    auto* row = new tagNodeValue();
    row->ThreadID = thread;
    row->Name = node.GetName();
    row->LastTime = node.GetLastTime();
    row->AverageTime = Average(node);
    row->TotalTime = node.GetTotalTime();
    row->CallCount = static_cast<uint32_t>(node.GetCallCount());
    rows.Add(row);
    for (int i = 0; i < node.GetChildCount(); ++i)
        if (const CZK_ProfileNode* child = node.GetChildAt(i))
            AddRows(thread, *child, rows);
}

void AddLines(const CZK_ProfileNode& node, int depth, std::vector<ProfileTreeLine>& lines) {
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const CZK_ProfileNode* child = node.GetChildAt(i);
        if (child == nullptr)
            continue;
        lines.push_back(ProfileTreeLine{depth, ProfileNodeText(*child)});
        AddLines(*child, depth + 1, lines);
    }
}
} // namespace

void CProfileListView::Refresh() {
    // The borrowing lists are emptied before the rows they point into are cleared.
    m_ByAverage.clear();
    m_ByTotal.clear();
    m_ByCount.clear();
    m_Rows.Clear();
    CProfile* profile = CProfile::GetInstance();
    for (int i = 0; i < profile->GetCount(); ++i) {
        CZK_ProfileManager* manager = profile->GetAt(i);
        if (manager != nullptr && manager->GetViewNode() != nullptr)
            AddRows(manager->GetThreadID(), *manager->GetViewNode(), m_Rows);
    }
    for (int i = 0; i < m_Rows.Count(); ++i) {
        const tagNodeValue* row = m_Rows.GetAt(i);
        m_ByAverage.push_back(row);
        m_ByTotal.push_back(row);
        m_ByCount.push_back(row);
    }
    // std::sort is not stable, so rows with equal keys may come in any order.
    std::sort(m_ByAverage.begin(), m_ByAverage.end(),
              [](const tagNodeValue* a, const tagNodeValue* b) { return a->AverageTime > b->AverageTime; });
    std::sort(m_ByTotal.begin(), m_ByTotal.end(),
              [](const tagNodeValue* a, const tagNodeValue* b) { return a->TotalTime > b->TotalTime; });
    std::sort(m_ByCount.begin(), m_ByCount.end(),
              [](const tagNodeValue* a, const tagNodeValue* b) { return a->CallCount > b->CallCount; });
}

const std::vector<const tagNodeValue*>& CProfileListView::ListOf(int kind) const {
    // For example, kind 0 or kind 3 selects the average list.
    return kind == 1 ? m_ByTotal : kind == 2 ? m_ByCount : m_ByAverage;
}

int CProfileListView::GetCount(int kind) const { return static_cast<int>(ListOf(kind).size()); }

const tagNodeValue* CProfileListView::GetRow(int kind, int position) const {
    const std::vector<const tagNodeValue*>& list = ListOf(kind);
    // A position outside the chosen list answers null.
    if (position < 0 || position >= static_cast<int>(list.size()))
        return nullptr;
    return list[static_cast<size_t>(position)];
}

std::string ProfileNodeText(const CZK_ProfileNode& node) {
    return FormatText("%s - 最后一次耗时:%f - 平均耗时:%f - 总耗时:%f - 调用次数:%d - 占用率: %0.2f%%",
                      node.GetName().c_str(), node.GetLastTime(), Average(node), node.GetTotalTime(),
                      node.GetCallCount(), node.GetPercent());
}

std::vector<ProfileTreeLine> ProfileTreeLines() {
    std::vector<ProfileTreeLine> lines;
    CProfile* profile = CProfile::GetInstance();
    for (int i = 0; i < profile->GetCount(); ++i) {
        CZK_ProfileManager* manager = profile->GetAt(i);
        if (manager == nullptr)
            continue;
        // Each thread's name line, such as "Thread:1234" for a manager the profiler created, sits
        // at depth 0 above its sections.
        lines.push_back(ProfileTreeLine{0, manager->GetName()});
        if (manager->GetViewNode() != nullptr)
            AddLines(*manager->GetViewNode(), 1, lines);
    }
    return lines;
}
