#pragma once
#include "ShareDefine/Records/PacketClosure.h"
#include "ShareDefine/Records/ServerToMapDispatch.h"

#include <cstdint>
#include <string>
#include <string_view>

// The server script loader as the dispatcher sees it: the registered-packet test and the packet ask
// posted on its player-input queue.
class IServerScriptPoster {
public:
    virtual ~IServerScriptPoster() = default;
    virtual bool IsPacketRegistered(uint8_t cmd, uint8_t subCmd) = 0;
    // packet: the whole packet, valid for the call only (the ask keeps its own copy).
    virtual void PostPacketAsk(int id, int value, uint8_t cmd, uint8_t subCmd, std::string_view packet) = 0;
};

// Dispatches a server packet when it arrives: to its bound native handler, else as a packet ask to
// the server scripts when they registered it, else to the unhandled closure.
class ServerToServerPacketParse {
public:
    ServerToServerPacketParse() = default;
    ServerToServerPacketParse(const ServerToServerPacketParse&) = delete;
    ServerToServerPacketParse& operator=(const ServerToServerPacketParse&) = delete;

    // The handled flag: 0 for a packet shorter than 2 bytes or one the catalogue does not list.
    uint8_t OnRecvPacket(int playerIndex, int value, const char* data, int length);
    void SetScriptPoster(IServerScriptPoster* poster) { m_ScriptPoster = poster; }

    ServerPacketClosures Closures;
    TDataClosure OnUnhandled;
    TDataClosure OnReadError;

private:
    int m_PlayerIndex = 0;
    int m_Value = 0;
    uint8_t m_Handled = 0;
    IServerScriptPoster* m_ScriptPoster = nullptr;
};

// Reads a queued server packet into the static record of its type just before its script runs.
class ServerPythonPacketParse {
public:
    ServerPythonPacketParse() = default;
    ServerPythonPacketParse(const ServerPythonPacketParse&) = delete;
    ServerPythonPacketParse& operator=(const ServerPythonPacketParse&) = delete;

    uint8_t OnRecvPacket(int value, const char* data, int length);

    TDataClosure OnReadError;

private:
    int m_Value = -1;
    uint8_t m_Handled = 0;
};

// Hex dump of a server packet for a log line, with the secrets of its record hidden.
std::string ServerPacketDump(const char* data, int length);
