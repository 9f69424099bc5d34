/*
 * Builds the notice parameters one entry per Add call and copies them into the NPC talk message's
 * records field by field.
 */
#include "GameLogic/GameWorld/Player/NotifyCodeList.h"

#include <cstdint>

void IPY_NotifyCodeList::AssignData(std::vector<tagMsgParStr>& target) const {
    // resize drops any extra older records so the counts match.
    target.resize(m_Entries.size());
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        target[i].Value = m_Entries[i].Value;
        target[i].TextLen = m_Entries[i].TextLen;
        target[i].Text = m_Entries[i].Text;
    }
}

void IPY_NotifyCodeList::AddInt(int value) {
    tagNotifyStr& entry = m_Entries.emplace_back();
    entry.Value = static_cast<uint32_t>(value);
}

void IPY_NotifyCodeList::AddStr(const char* text) {
    tagNotifyStr& entry = m_Entries.emplace_back();
    entry.SetText(text ? text : "");
}
