// The world-level records the scripts send: logs for the DataServer, messages and blocks for the
// GameServer, the copies' states, the answer to a change-map ask and the heartbeat. Each is built
// and handed to the network library at once; nothing is queued or read back.
#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Manager/Mail.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerNetLink.h"
#include "GameLogic/GameWorld/World/SendBurst.h"
#include "Platform/DateTime.h"
#include "Platform/Interfaces/INetCore.h"
#include "ShareDefine/Counters.h"
#include "ShareDefine/Records/Outgoing/DataServerRecords.h"
#include "ShareDefine/Records/Outgoing/GameServerPlayerRecords.h"
#include "ShareDefine/Records/PlayerServer.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
// The first three are envelope kinds for SendServerRecord. The rest are the Type byte of a record
// or of a string carrier.
constexpr uint8_t kTowardsDataServer = 2;
constexpr uint8_t kTowardsGameServer = 6;
constexpr uint8_t kHeartBeat = 7;
constexpr uint8_t kServerLogType = 20;
constexpr uint8_t kHugeTradeType = 33;
constexpr uint8_t kTalkTraceType = 35;
constexpr uint8_t kFunctionGradeType = 36;
constexpr uint8_t kMapCopyStateType = 39;
constexpr uint8_t kChangeMapAnswerType = 13;

// Callers check the result for null. DataServer_Rec and DataServer_HugeTradeRec send nothing
// without a proxy.
IMapServerNetProxy* Proxy() { return GetPlayerNetLink().GetNetProxy(); }

// All sends through SendServerRecord pass here. The heartbeat passes null and 0 for an envelope
// with no body.
void SendEnvelope(uint8_t kind, const char* bytes, int length) {
    SendServerRecord(kind, bytes, length);
}

// Sends the record's bytes, as GetBuffer and GetLength give them, under the given envelope kind.
template <class R> void SendRecord(uint8_t kind, R& record) {
    const char* bytes = record.GetBuffer();
    SendEnvelope(kind, bytes, record.GetLength());
}

// A DataServer record carried byte for byte in a typed string record.
tagBDStringTypeSend Carrier(uint8_t type, const char* bytes, int length) {
    tagBDStringTypeSend carrier;
    carrier.Type = type;
    // The string is built with an explicit length, so zero bytes inside the record are carried
    // too.
    carrier.SetData(std::string(bytes, static_cast<size_t>(length)));
    return carrier;
}

template <class R> tagBDStringTypeSend Carrier(uint8_t type, R& record) {
    const char* bytes = record.GetBuffer();
    return Carrier(type, bytes, record.GetLength());
}

// Up to the field's width, zero-padded; a source as long as the field leaves no terminator.
template <size_t N> void PutBlock(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    // For example, a 5-byte name in a 20-byte field leaves 15 zeros. A 30-byte name keeps only its
    // first 20 bytes.
    std::memcpy(field, text.data(), std::min(N, text.size()));
}
} // namespace

// Unlike the typed-carrier logs, this record goes out through SendBurst's server-packet path, not
// through an envelope. The int values are stored as uint32_t, so -1 becomes 4294967295. The event
// type keeps only its low 16 bits.
void GameWorldManager::DataServer_Rec(int logType, int value1, int value2, const std::string& text) {
    tagDBServerLogRec record;
    record.Type = kServerLogType;
    record.EventType = static_cast<uint16_t>(logType);
    record.Time = Now();
    // A real map id above 65535 wraps in this 16-bit field.
    record.MapID = static_cast<uint16_t>(m_RealMapID);
    record.PlayerID = 0;
    record.Value1 = static_cast<uint32_t>(value1);
    record.Value2 = static_cast<uint32_t>(value2);
    record.SetText(text);
    record.Flag = 0;
    if (IMapServerNetProxy* proxy = Proxy()) {
        const char* bytes = record.GetBuffer();
        SendBurst::SendServerPacket(proxy, bytes, record.GetLength());
    }
}

// The ten values are wrapped in a carrier typed kHugeTradeType. Like DataServer_Rec, it is sent
// through SendBurst only when a proxy exists.
void GameWorldManager::DataServer_HugeTradeRec(int value1, int value2, int value3, int value4, int value5,
                                               int value6, int value7, int value8, int value9, int value10) {
    tagDBHugeTrade record;
    record.Time = Now();
    record.Value1 = static_cast<uint32_t>(value1);
    record.Value2 = static_cast<uint32_t>(value2);
    record.Value3 = static_cast<uint32_t>(value3);
    record.Value4 = static_cast<uint32_t>(value4);
    record.Value5 = static_cast<uint32_t>(value5);
    record.Value6 = static_cast<uint32_t>(value6);
    record.Value7 = static_cast<uint32_t>(value7);
    record.Value8 = static_cast<uint32_t>(value8);
    record.Value9 = static_cast<uint32_t>(value9);
    record.Value10 = static_cast<uint32_t>(value10);
    tagBDStringTypeSend carrier = Carrier(kHugeTradeType, record);
    if (IMapServerNetProxy* proxy = Proxy()) {
        const char* bytes = carrier.GetBuffer();
        SendBurst::SendServerPacket(proxy, bytes, carrier.GetLength());
    }
}

void GameWorldManager::DataServer_TalkTrace(const std::string& channel, Player* speaker, Player* listener,
                                            const std::string& text) {
    // Without a speaker nothing is logged.
    if (speaker == nullptr)
        return;
    tagDBTalkTraceLog record;
    record.Time = Now();
    PutBlock(record.Channel, channel);
    record.SpeakerID = static_cast<uint32_t>(speaker->GetID());
    PutBlock(record.SpeakerAccID, speaker->GetAccID());
    PutBlock(record.SpeakerName, speaker->GetPlayerName());
    // Without a listener, its id, account and name fields stay as the record type constructs them.
    if (listener != nullptr) {
        record.ListenerID = static_cast<uint32_t>(listener->GetID());
        PutBlock(record.ListenerAccID, listener->GetAccID());
        PutBlock(record.ListenerName, listener->GetPlayerName());
    }
    record.SetText(text);
    tagBDStringTypeSend carrier = Carrier(kTalkTraceType, record);
    // The trace goes under the DataServer envelope inside a carrier typed kTalkTraceType.
    SendRecord(kTowardsDataServer, carrier);
}

void GameWorldManager::DataServer_FunctionGrade(const std::string& text) {
    tagDBGameFunctionEventLog record;
    record.SetText(text);
    record.Flag = 1;
    tagBDStringTypeSend carrier = Carrier(kFunctionGradeType, record);
    SendRecord(kTowardsDataServer, carrier);
}

// Sends one carrier per world copy. Returning on zero copies also keeps the division below from
// dividing by zero.
void GameWorldManager::GameServer_MapServerState() {
    const int count = GetGameWorldCount();
    if (count == 0)
        return;
    // The process limit is split evenly with integer division. For example, 1000 players over 3
    // copies gives 333 per copy.
    const int limit = m_PlayerManager.GetMaxPlayerCount() / count;
    for (int i = 0; i < count; ++i) {
        GameWorld* world = GetGameWorldByIndex(i);
        tagDBMapCopyState state;
        state.DataMapID = static_cast<uint16_t>(m_DataMapID);
        // The line id is kept in 8 bits and the player counts in 16 bits, so larger values wrap.
        state.LineID = static_cast<uint8_t>(world->GetLineID());
        state.PlayerCount = static_cast<uint16_t>(world->GetMapCopyPlayerManager()->GetPlayerCount());
        state.MaxPlayerCount = static_cast<uint16_t>(limit);
        tagBDStringTypeSend carrier = Carrier(kMapCopyStateType, state);
        SendRecord(kTowardsDataServer, carrier);
    }
}

void GameWorldManager::RouteServer_ChangeMapAnswer(int value, int byteValue, const std::string& text) {
    tagMGPlayerChangeMapAskAnswer record;
    record.Type = kChangeMapAnswerType;
    record.Value = static_cast<uint32_t>(value);
    record.ByteValue = static_cast<uint8_t>(byteValue);
    record.SetMsg(text);
    // Sent as a bare record under the DataServer envelope kind, without a carrier. The byte value
    // keeps its low 8 bits, so 300 becomes 44.
    SendRecord(kTowardsDataServer, record);
}

// The text travels inside tagGMapServerMsg under the GameServer envelope.
void GameWorldManager::SendGameServerMsg(const std::string& text) {
    tagGMapServerMsg record;
    record.SetMsg(text);
    SendRecord(kTowardsGameServer, record);
}

void Mail::GameServer_SendMail(const PlayerMail* mail) {
    if (mail == nullptr)
        return;
    const std::string bytes = mail->PackSendMail(0);
    // The packed string goes out as is, with no record around it.
    SendEnvelope(kTowardsGameServer, bytes.data(), static_cast<int>(bytes.size()));
}

void GameWorldManager::SendGameServerGeneralPack(const char* data, int length) {
    // A negative length is refused, and so is null data with a positive length. Null data with
    // length 0 sends an empty pack.
    if (length < 0 || (data == nullptr && length > 0))
        return;
    tagGGeneralPack record;
    // Substituting "" for null gives the string constructor a valid pointer for the zero-length
    // case.
    record.SetData(std::string(data == nullptr ? "" : data, static_cast<size_t>(length)));
    SendRecord(kTowardsGameServer, record);
}

void GameWorldManager::SendToSubjectMapInit(int value) {
    tagGSubjectMapInit record;
    record.Value = static_cast<uint32_t>(value);
    SendRecord(kTowardsGameServer, record);
}

// The second value is kept in 16 bits and the third in 8 bits.
void GameWorldManager::GameServer_AddGameWorldDrop(int value1, int value2, int value3) {
    tagGAddGameWorldDrop record;
    record.Value1 = static_cast<uint32_t>(value1);
    record.Value2 = static_cast<uint16_t>(value2);
    record.Value3 = static_cast<uint8_t>(value3);
    SendRecord(kTowardsGameServer, record);
}

void GameWorldManager::SendHeartBeat() { SendEnvelope(kHeartBeat, nullptr, 0); }

// Without a traffic object, Begin does nothing and End answers 0. Otherwise End returns whatever
// the traffic object's End gives for that type.
void GameWorldManager::BeginPyNetTrafficMonitor(int type) {
    if (CNetTraffic* traffic = GetPlayerNetLink().GetNetTraffic())
        traffic->Begin(type);
}

uint32_t GameWorldManager::EndPyNetTrafficMonitor(int type) {
    CNetTraffic* traffic = GetPlayerNetLink().GetNetTraffic();
    return traffic == nullptr ? 0 : traffic->End(type);
}
