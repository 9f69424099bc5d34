#pragma once
#include "GameLogic/GameWorld/Player/PlayerChatRecords.h"
#include "ShareDefine/Records/Outgoing/QuestEventRecords.h"

#include <vector>

// The parameters of a notice to a client, each an integer or a text, in order. Scripts build it
// as their IPY_NotifyCodeList and the server's own notices build the same type, so every notice
// sender takes one kind of list. A plain value: no game object behind it, nothing checked.
class IPY_NotifyCodeList {
public:
    // Replaces the target's contents by a copy of the entries.
    void AssignData(std::vector<tagNotifyStr>& target) const { target = m_Entries; }
    // The NPC talk message's parameters: value, length and text of each entry.
    void AssignData(std::vector<tagMsgParStr>& target) const;
    void AddInt(int value);
    // A null text is the empty one; a text past 255 bytes is cut there, so its length byte stays
    // true on the wire.
    void AddStr(const char* text);
    void Clear() { m_Entries.clear(); }

    const std::vector<tagNotifyStr>& GetEntries() const { return m_Entries; }

private:
    std::vector<tagNotifyStr> m_Entries;
};
