/*
 * Copies the merge server's register and query results into their server packets, clearing each
 * packet first so unset fields hold cleared values.
 */
#include "ShareDefine/Records/MergeRecords.h"

void ToServerPacket(const tagMPRegisterPlayerResult& result, tagGMMergeRegisterPlayerResult& packet) {
    packet.Clear();
    packet.Result = result.Result;
    packet.SetErrorMsg(result.ErrorMsg);
    packet.SetAccount(result.Account);
    packet.SetPwd(result.Pwd);
}

void ToServerPacket(const tagMPQueryRegisterResult& result, tagGMMergeQueryNewAccountResult& packet) {
    packet.Clear();
    packet.Result = result.Result;
    packet.SetAccount(result.Account);
    packet.SetPwd(result.Pwd);
}
