/*
 * Script-side builders for quest packets. IPY_MissionDescription and IPY_MissionDesc each wrap one
 * outgoing record: their setters narrow the script's int into the record's fixed-width field, and
 * GetSendPack hands out the record's serialized bytes. IPY_TalkMsg keeps an NPC message's text and
 * answers as plain strings. Both record builders call Clear in their constructors, so a new one
 * starts empty; a script that reuses one calls Clear between messages.
 */
#include "GameLogic/Script/Views/GameObj/IPY_QuestMessages.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"

// The length and count fields are one byte: the record keeps what they can say (the generated
// setters and GetBuffer cut a longer text or list there), so the bytes always read back.

BinaryData IPY_MissionDescription::GetSendPack() {
    // The length comes from the record itself, not from the script, so the pack covers exactly the
    // serialized record.
    const char* bytes = m_Record.GetBuffer();
    return BinaryData(bytes, static_cast<size_t>(m_Record.GetLength()));
}

void IPY_MissionDescription::Clear() { m_Record.Clear(); }
// Narrowing casts keep only the low bits: SetLV(70000) stores 4464 (70000 minus 65536), and
// SetMissionType(300) stores 44.
void IPY_MissionDescription::SetMissionID(int value) { m_Record.MissionID = static_cast<uint32_t>(value); }
void IPY_MissionDescription::SetNPCID(int value) { m_Record.NPCID = static_cast<uint32_t>(value); }
void IPY_MissionDescription::SetLV(int value) { m_Record.LV = static_cast<uint16_t>(value); }
void IPY_MissionDescription::SetMissionType(int value) { m_Record.MissionType = static_cast<uint8_t>(value); }
void IPY_MissionDescription::SetName(const char* text) { m_Record.SetName(ScriptText(text)); }
void IPY_MissionDescription::SetMissionState(int value) { m_Record.MissionState = static_cast<uint8_t>(value); }
void IPY_MissionDescription::SetDesc(const char* text) { m_Record.SetDesc(ScriptText(text)); }

void IPY_MissionDescription::AddMissionInfo(const char* text) {
    // The count field is one byte, so at most 255 entries are kept; a 256th add and any after it
    // are dropped without notice.
    if (m_Record.MissionInfo.size() >= UINT8_MAX)
        return;
    m_Record.MissionInfo.emplace_back().SetInfo(ScriptText(text));
    // The count is rewritten from the list after each add, so it always equals the number of
    // entries the record holds.
    m_Record.MissionInfoCount = static_cast<uint8_t>(m_Record.MissionInfo.size());
}

void IPY_MissionDescription::AddPlayerMissionLight(int value1, int value2) {
    if (m_Record.MissionLight.size() >= UINT8_MAX)
        return;
    tagPlayerMissionLight& light = m_Record.MissionLight.emplace_back();
    light.Param1 = static_cast<uint32_t>(value1);
    // Param2 keeps only the low byte: AddPlayerMissionLight(5, 258) stores Param1 5 and Param2 2.
    light.Param2 = static_cast<uint8_t>(value2);
    m_Record.MissionLightCount = static_cast<uint8_t>(m_Record.MissionLight.size());
}

void IPY_MissionDescription::SetCompleteState(const char* text) { m_Record.SetCompleteState(ScriptText(text)); }
void IPY_MissionDescription::SetCanDelete(int value) { m_Record.CanDelete = static_cast<uint8_t>(value); }
void IPY_MissionDescription::SetColorLV(int value) { m_Record.ColorLV = static_cast<uint32_t>(value); }
int IPY_MissionDescription::GetColorLV() { return static_cast<int>(m_Record.ColorLV); }

BinaryData IPY_MissionDesc::GetSendPack() {
    const char* bytes = m_Record.GetBuffer();
    return BinaryData(bytes, static_cast<size_t>(m_Record.GetLength()));
}

void IPY_MissionDesc::Clear() { m_Record.Clear(); }
int IPY_MissionDesc::GetMissionID() { return static_cast<int>(m_Record.MissionID); }
// The field is one byte, so it reads back as 0 to 255 even after a negative set:
// SetMissionState(-1) then reads 255.
int IPY_MissionDesc::GetMissionState() { return m_Record.MissionState; }
int IPY_MissionDesc::GetDiscriptionIndex() { return m_Record.DiscriptionIndex; }
void IPY_MissionDesc::SetMissionID(int value) { m_Record.MissionID = static_cast<uint32_t>(value); }
void IPY_MissionDesc::SetMissionState(int value) { m_Record.MissionState = static_cast<uint8_t>(value); }
// The field is two bytes: SetDiscriptionIndex(-1) reads back as 65535.
void IPY_MissionDesc::SetDiscriptionIndex(int value) { m_Record.DiscriptionIndex = static_cast<uint16_t>(value); }

void IPY_TalkMsg::SetMsg(const char* text) { m_Msg = ScriptText(text); }
// Answers keep the order they were added in, with no cap here, unlike the record's lists.
void IPY_TalkMsg::AddAnswer(const char* text) { m_Answers.emplace_back(ScriptText(text)); }

// Only the text and the answers are reset; the parameter list held in m_MsgPar is left as it is.
void IPY_TalkMsg::Clear() {
    m_Msg.clear();
    m_Answers.clear();
}

std::string IPY_TalkMsg::GetMsg() { return m_Msg; }
