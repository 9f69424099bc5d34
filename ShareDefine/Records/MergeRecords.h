#pragma once
#include "ShareDefine/Records/PlayerServer.h"
#include "ShareDefine/Records/ServerToMap.h"

// The merge server's two account results, turned into the server packets (9/1, 9/2) that the
// server scripts register for. Texts are copied with their lengths set from them.
void ToServerPacket(const tagMPRegisterPlayerResult& result, tagGMMergeRegisterPlayerResult& packet);
void ToServerPacket(const tagMPQueryRegisterResult& result, tagGMMergeQueryNewAccountResult& packet);
