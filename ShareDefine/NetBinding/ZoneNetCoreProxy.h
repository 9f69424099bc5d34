#pragma once
#include "Platform/Interfaces/INetCore.h"

// The server's side of the network library. Every function loads and binds the library on first use;
// a library or export that is missing ends the process (exit code 1) after an error box.

IGameServerProcess* GetGameServerProcess();
void FreeGameServerProcess();
void PackRecorder_CreateForm();
void PackRecorder_ShowForm(NetRowsFunc func, void* context);
void PackRecorder_DestroyForm();
void PackRecorder_AddRecorder(const char* name, int type, uint8_t enabled);
void PackRecorder_SetEnableAll(uint8_t enabled);
IThreadManagerInterface* GetThreadManagerInterface();
IMMORPGPacketQueue* NewMMORPGPacketQueue();
void FreeMMORPGPacketQueue(IMMORPGPacketQueue* queue);
void* NewPackageDispatcher();
void FreePackageDispatcher(void* dispatcher);

// Shortcuts through the GameServer process object and its net proxy.
MMORPG::MMORPGPacket* AllocNetPacket();
void FreeNetPacket(MMORPG::MMORPGPacket* packet);
int GetNetPacketCount();
int GetNetPacketPeak();
