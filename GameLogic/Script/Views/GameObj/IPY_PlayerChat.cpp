/*
 * Forwards the player's broadcast, notify and query calls that carry raw bytes from the script.
 * Each call passes the script's bytes together with a length cut down by HeldLength. The world
 * side therefore never reads past what the script handed over, even when the script's length is
 * too large or negative.
 */
#include "GameLogic/GameWorld/NPC/GameNPC.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "GameLogic/Script/Views/NPC/IPY_NPC.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {
// The script's own length, but never past the bytes it gave (nor below none).
size_t HeldLength(DWORD dataLength, int64_t length) {
    // Examples: with 10 bytes given, a length of 25 gives 10, a length of -3 gives 0 and a length
    // of 4 gives 4. The clamp works in 64 bits, so a large DWORD does not wrap.
    return static_cast<size_t>(std::clamp<int64_t>(length, 0, dataLength));
}
} // namespace

void IPY_Player::BroadCastAll(const char* data, DWORD dataLength, int length) {
    IPY_GUARD("IPY_Player::BroadCastAll", m_Instance);
    m_Instance->BroadcastAll(reinterpret_cast<const uint8_t*>(ScriptText(data)),
                             static_cast<int>(HeldLength(dataLength, length)));
}

void IPY_Player::GameServer_QueryPlayerByID(int queryType, int playerID, const char* text, const char* data,
                                            DWORD dataLength, WORD length) {
    IPY_GUARD("IPY_Player::GameServer_QueryPlayerByID", m_Instance);
    // The query type is narrowed to 8 bits, and the held bytes are copied into a std::string of
    // exactly the held length.
    m_Instance->GameServer_QueryPlayerByID(static_cast<uint8_t>(queryType), static_cast<uint32_t>(playerID),
                                           ScriptText(text),
                                           std::string(ScriptText(data), HeldLength(dataLength, length)));
}

void IPY_Player::NotifyAll(const char* data, DWORD dataLength, int length, bool includeSelf, int max) {
    IPY_GUARD("IPY_Player::NotifyAll", m_Instance);
    m_Instance->NotifyAll(reinterpret_cast<const uint8_t*>(ScriptText(data)),
                          static_cast<int>(HeldLength(dataLength, length)), includeSelf, max);
}
