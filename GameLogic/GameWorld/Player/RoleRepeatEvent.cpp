/*
 * Keeps a player's repeat events and GM operations, each in an AIndexList keyed by id, and turns
 * both into save bytes. A repeat event is bound when made to its definition from the shared game
 * data, which may be null, and its getters then fall back to 0 or empty text. Each manager's
 * GetSaveData writes a 4-byte count and then one fixed-size record per entry in list order.
 * Sync_SaveToDB puts a type byte and the owner id in front of the GM list and pushes it through
 * the owner to the balance server.
 */
#include "GameLogic/GameWorld/Player/RoleRepeatEvent.h"

#include "GameLogic/GameWorld/Actor/ActorGameData.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "Platform/DateTime.h"
#include "Platform/Interfaces/IGameData.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"
#include "ShareDefine/Utility.h"

#include <algorithm>
#include <cstring>

namespace {
// The type byte that leads a GM-operations sync message.
constexpr uint8_t GMOperSaveType = 82;

// Null, with a warning, when the tables are absent or lack the id; callers still keep the event,
// bound to no definition.
IPY_VornRepeatEvent* FindDefinition(uint32_t eventID) {
    IGameData* tables = GetActorGameData();
    IPY_VornRepeatEvent* data = tables ? tables->GetRepeatEventByID(eventID) : nullptr;
    if (data == nullptr)
        LogWarning("eventID = %d not found!", static_cast<int>(eventID));
    return data;
}

// Four bytes holding the count, written from offset 0; callers append the records after it.
std::string CountPrefix(uint32_t count) {
    std::string out(4, '\0');
    int cursor = 0;
    WriteDWordAt(out.data(), cursor, count);
    return out;
}
} // namespace

int RoleRepeatEvent::GetEventID() const {
    return m_Data ? static_cast<int>(m_Data->GetEventID()) : 0;
}

std::string RoleRepeatEvent::GetEventName() const {
    if (m_Data == nullptr) {
        LogError("assert fail: (%s)", "m_Data");
        return {};
    }
    const char* name = m_Data->GetEventName();
    return name ? name : "";
}

int RoleRepeatEvent::GetClearType() const {
    return m_Data ? m_Data->GetClearType() : 0;
}

std::string RoleRepeatEvent::GetRepeatTime() const {
    const char* text = m_Data ? m_Data->GetRepeatTime() : nullptr;
    return text ? text : "";
}

// A lookup of an unknown id adds an entry for good, and GetSaveData writes that entry from then
// on.
RoleRepeatEvent* RoleRepeatEventManager::GetRepeatEvent(uint32_t eventID) {
    if (RoleRepeatEvent* held = m_Events.Find(eventID))
        return held;
    auto* event = new RoleRepeatEvent(FindDefinition(eventID));
    m_Events.AddEx(eventID, event);
    return event;
}

// Ids read twice keep the first time read; the later one is dropped without a log.
void RoleRepeatEventManager::AddEvent(uint32_t eventID, uint32_t currentTime) {
    if (m_Events.Find(eventID) != nullptr)
        return;
    auto* event = new RoleRepeatEvent(FindDefinition(eventID));
    event->SetCurrentTime(currentTime);
    m_Events.AddEx(eventID, event);
}

std::string RoleRepeatEventManager::GetSaveData() {
    std::string out = CountPrefix(static_cast<uint32_t>(m_Events.Count()));
    for (int i = 0; i < m_Events.Count(); ++i) {
        const RoleRepeatEvent* event = m_Events.GetAt(i);
        tagRoleRepeatTime record;
        record.PlayerID = static_cast<uint32_t>(m_Owner ? m_Owner->GetID() : 0);
        // The id it is kept under: an event whose definition this map's data lacks keeps its own id
        // (the definition's id, 0, would merge it with every other such event on the next login).
        record.EventID = static_cast<uint16_t>(*m_Events.GetKeyAt(i));
        // Narrowed to 16 bits on save: a count of 70000 is written as 4464.
        record.CurrentTime = static_cast<uint16_t>(event->GetCurrentTime());
        out.append(record.GetBuffer(), tagRoleRepeatTime::LENGTH);
    }
    return out;
}

void GMOper::SetStartTime() {
    m_Record.StartTime = Now();
}

// The time is a double counted in days, so minutes are divided by 1440 and measured from the
// current StartTime: 90 minutes adds 0.0625.
void GMOper::SetLastTime(int minutes) {
    m_Record.EndTime = m_Record.StartTime + minutes / 1440.0;
    m_EndTimeText = DateTimeText(m_Record.EndTime);
}

// strnlen stops at the field size, so a field filled with no zero byte still gives at most sizeof
// bytes.
std::string GMOper::GetGMAccID() const {
    return std::string(m_Record.GMAccID, strnlen(m_Record.GMAccID, sizeof(m_Record.GMAccID)));
}

// Zeroing first keeps a shorter id from leaving old bytes behind; a longer one is cut at the field
// size with no zero byte after it.
void GMOper::SetGMAccID(const std::string& accID) {
    std::memset(m_Record.GMAccID, 0, sizeof(m_Record.GMAccID));
    std::memcpy(m_Record.GMAccID, accID.data(), std::min(accID.size(), sizeof(m_Record.GMAccID)));
}

std::string GMOper::GetMsg() const {
    return std::string(m_Record.Msg, strnlen(m_Record.Msg, sizeof(m_Record.Msg)));
}

void GMOper::SetMsg(const std::string& msg) {
    std::memset(m_Record.Msg, 0, sizeof(m_Record.Msg));
    std::memcpy(m_Record.Msg, msg.data(), std::min(msg.size(), sizeof(m_Record.Msg)));
}

// Reads exactly tagGMOper::LENGTH bytes, then rebuilds both time texts from the times read.
void GMOper::ReadData(const char* data) {
    m_Record.ReadData(data, tagGMOper::LENGTH); // the texts' last bytes forced to 0
    ObjLogWarning(0, 0, "GMOper::ReadData StartTime:%f  EndTime:%f", m_Record.StartTime, m_Record.EndTime);
    m_StartTimeText = DateTimeText(m_Record.StartTime);
    m_EndTimeText = DateTimeText(m_Record.EndTime);
}

GMOperManager::GMOperManager(Player* owner) : m_Owner(owner) {
    if (m_Owner == nullptr)
        LogError("GMOperManager::GMOperManager m_Owner == NULL");
}

// The key is the code's low byte, as SetOper stores it, so 258 and 2 share key 2 and
// AddGMOper(258) returns the entry made for 2. Each call is logged with result 1 when the entry
// was held already.
GMOper* GMOperManager::AddGMOper(int oper) {
    const auto key = static_cast<uint32_t>(static_cast<uint8_t>(oper));
    GMOper* held = m_Opers.Find(key);
    ObjLogWarning(0, m_Owner ? m_Owner->GetID() : 0, "GMOperManager::AddGMOper PlayerID:%d oper:%d result:%d",
                  m_Owner ? m_Owner->GetID() : 0, oper, held != nullptr ? 1 : 0);
    if (held != nullptr)
        return held;
    auto* made = new GMOper();
    made->SetOper(oper);
    made->SetPlayerID(static_cast<uint32_t>(m_Owner ? m_Owner->GetID() : 0));
    made->SetStartTime();
    m_Opers.AddEx(key, made);
    return made;
}

// Same low-byte key; a code that is not held is only warned about.
void GMOperManager::DeleteOper(int oper) {
    if (!m_Opers.Delete(static_cast<uint32_t>(static_cast<uint8_t>(oper))))
        LogWarning("GMOperManager::DeleteOper oper = %d failed!", oper);
}

std::string GMOperManager::GetSaveData() {
    std::string out = CountPrefix(static_cast<uint32_t>(m_Opers.Count()));
    for (int i = 0; i < m_Opers.Count(); ++i)
        out += m_Opers.GetAt(i)->GetSaveData();
    return out;
}

// An owner id of 0 sends nothing. The 5-byte head is the type byte and then the owner id, before
// the count and records.
void GMOperManager::Sync_SaveToDB() {
    if (m_Owner == nullptr || m_Owner->GetID() == 0) {
        LogWarning("GMOperManager::Sync_SaveToDB this->m_Owner->GetID() == 0!");
        return;
    }
    std::string out(5, '\0');
    int cursor = 0;
    WriteByteAt(out.data(), cursor, GMOperSaveType);
    WriteDWordAt(out.data(), cursor, static_cast<uint32_t>(m_Owner->GetID()));
    out += GetSaveData();
    m_Owner->PushSend(out.data(), static_cast<int>(out.size()), pskBalanceServer, 0);
}
