/*
 * Keeps a player's titles: each CDienstgrad wraps one fixed-length saved record plus its create
 * time as text, and the manager holds them in m_List in the order added and in m_Index by title
 * id. Add and delete keep both in step, and delete also zeroes a current or used id that named the
 * removed title. Saved data is a four-byte count followed by each title's record; loading adds or
 * reuses a title by id, then copies the record over it. The Sync methods reach the owner's client
 * only, while the change notice goes through the owner's NotifyAll.
 */
#include "GameLogic/GameWorld/Player/PlayerDienstgrad.h"

#include "GameLogic/GameWorld/Player/Player.h"
#include "Platform/DateTime.h"
#include "ShareDefine/Records/Outgoing/QuestEventRecords.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"
#include "ShareDefine/Utility.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint8_t CurrentBit = 1;
constexpr uint8_t UsedBit = 2;

// Zero-fills the field, then copies at most N bytes, so a text of N bytes or more fills the whole
// field and is cut at N.
template <size_t N> void CopyText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N));
}
} // namespace

void CDienstgrad::SetCreateTime() {
    m_Record.CreateTime = Now();
    m_CreateTimeText = DateTimeText(m_Record.CreateTime);
}

// data must hold tagPlayerDienstgrad::LENGTH bytes; the whole record, player id included, is
// replaced, and the time text rebuilt from the saved create time.
void CDienstgrad::LoadData(const char* data) {
    std::memcpy(&m_Record, data, tagPlayerDienstgrad::LENGTH);
    m_CreateTimeText = DateTimeText(m_Record.CreateTime);
}

CPlayerDienstgradManager::CPlayerDienstgradManager(Player* owner) : m_Owner(owner) {
    if (m_Owner == nullptr)
        LogError("CPlayerDienstgradManager::CPlayerDienstgradManager m_Owner == NULL!");
}

// The index only points into the list.
CPlayerDienstgradManager::~CPlayerDienstgradManager() {
    m_Index.Clear();
}

// An id already held returns that title as it is, keeping its create time; a new title takes the
// owner's id, or 0 with no owner.
CDienstgrad* CPlayerDienstgradManager::AddDienstgrad(uint32_t gradID) {
    if (CDienstgrad* held = m_Index.Find(gradID))
        return held;
    auto* title = new CDienstgrad();
    title->m_Record.GradID = gradID;
    title->m_Record.PlayerID = static_cast<uint32_t>(m_Owner ? m_Owner->GetID() : 0);
    title->SetCreateTime();
    m_Index.AddEx(gradID, title);
    m_List.Add(title);
    return title;
}

bool CPlayerDienstgradManager::DeleteDienstgrad(uint32_t gradID) {
    CDienstgrad* title = m_Index.Find(gradID);
    const bool held = title != nullptr;
    if (held) {
        m_Index.Delete(gradID);
        for (int i = 0; i < m_List.Count(); ++i) {
            if (m_List.GetAt(i) == title) {
                m_List.Delete(i);
                break;
            }
        }
    }
    // These run even when the id was not held, and the return value only says whether it was.
    if (m_CurGradID == gradID)
        m_CurGradID = 0;
    if (m_UseGradID == gradID)
        m_UseGradID = 0;
    return held;
}

// Clears the bit on the title heldID names and sets it on gradID's title; passing the held id
// again clears then sets, so the bit stays. If gradID names no title, heldID ends at 0 when its
// old title was found and is left as it was otherwise.
void CPlayerDienstgradManager::MoveStateBit(uint32_t& heldID, uint32_t gradID, uint8_t bit) {
    if (CDienstgrad* old = m_Index.Find(heldID)) {
        old->m_Record.State ^= bit;
        heldID = 0;
    }
    if (CDienstgrad* title = m_Index.Find(gradID)) {
        title->m_Record.State |= bit;
        heldID = gradID;
    }
}

void CPlayerDienstgradManager::SetCurGradID(uint32_t gradID) {
    MoveStateBit(m_CurGradID, gradID, CurrentBit);
}

void CPlayerDienstgradManager::SetUseGradID(uint32_t gradID) {
    MoveStateBit(m_UseGradID, gradID, UsedBit);
}

// Takes the first title in index order whose state has the current bit; the used id is not rebuilt
// here.
void CPlayerDienstgradManager::InitCurGradID() {
    m_CurGradID = 0;
    for (int i = 0; i < m_Index.Count(); ++i) {
        const CDienstgrad* title = m_Index.GetAt(i);
        if (title->GetState() & CurrentBit) {
            m_CurGradID = title->GetGradID();
            return;
        }
    }
}

void CPlayerDienstgradManager::Clear() {
    m_Index.Clear();
    m_List.Clear();
    m_CurGradID = 0;
    m_UseGradID = 0;
}

void CPlayerDienstgradManager::LoadDienstgrad(const char* data) {
    tagPlayerDienstgrad saved;
    std::memcpy(&saved, data, tagPlayerDienstgrad::LENGTH);
    AddDienstgrad(saved.GradID)->LoadData(data);
}

// The first four bytes are reserved and then overwritten with the count, so two titles give 4 + 2
// × LENGTH bytes.
std::string CPlayerDienstgradManager::GetSaveData() {
    std::string out(4, '\0');
    int cursor = 0;
    WriteDWordAt(out.data(), cursor, static_cast<uint32_t>(m_List.Count()));
    for (int i = 0; i < m_List.Count(); ++i)
        out += m_List.GetAt(i)->GetSaveData();
    return out;
}

void CPlayerDienstgradManager::SendToOwner(const char* data, int length) {
    if (m_Owner != nullptr)
        m_Owner->PushSend(data, length, pskClient, 0);
}

void CPlayerDienstgradManager::Sync_AllDienstgrad() {
    tagPlayerDienstgradPack pack;
    // The count travels in one byte: the record cuts the list to what it can say.
    for (int i = 0; i < m_Index.Count(); ++i) {
        const CDienstgrad* title = m_Index.GetAt(i);
        tagPlayerDienstgradItem item;
        item.GradID = title->GetGradID();
        item.State = title->GetState();
        CopyText(item.CreateTime, title->GetCreateTimeStr());
        item.ExpireTime = title->GetExpireTime();
        pack.Items.push_back(item);
    }
    if (m_Index.Count() > 255)
        LogWarning("CPlayerDienstgradManager::Sync_AllDienstgrad %d titles, 255 sent", m_Index.Count());
    const char* data = pack.GetBuffer();
    SendToOwner(data, pack.GetLength());
}

void CPlayerDienstgradManager::Sync_PlayerGetDienstgrad(uint32_t gradID) {
    const CDienstgrad* title = m_Index.Find(gradID);
    if (title == nullptr)
        return;
    tagPlayerGetDienstgrad pack;
    pack.GradID = gradID;
    CopyText(pack.CreateTime, title->GetCreateTimeStr());
    pack.ExpireTime = title->GetExpireTime();
    SendToOwner(pack.GetBuffer(), pack.GetLength());
}

void CPlayerDienstgradManager::Sync_PlayerDelDienstgrad(uint32_t gradID) {
    tagPlayerDelDienstgrad pack;
    pack.GradID = gradID;
    SendToOwner(pack.GetBuffer(), pack.GetLength());
}

// An id not held is sent as title 0.
void CPlayerDienstgradManager::Notify_PlayerChangeDienstgrad(uint32_t gradID) {
    if (m_Owner == nullptr)
        return;
    const CDienstgrad* title = m_Index.Find(gradID);
    tagPlayerChangeDienstgrad pack;
    pack.PlayerID = static_cast<uint32_t>(m_Owner->GetID());
    pack.GradID = title ? title->GetGradID() : 0;
    m_Owner->NotifyAll(reinterpret_cast<const uint8_t*>(pack.GetBuffer()), pack.GetLength(), true, 0);
}
