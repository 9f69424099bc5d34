# The pay orders and the merge server through the running server.
#
# "DB_PushRecharge": the script reads the pushed order, credits its amount to the change-coin total,
# logs the coin change, keeps the order as the last one and finishes it, then prints
# "orders push <id> <info> <amount> <extras> after <id read again> coins <total>". An order whose id
# starts with "KEEP" is read and printed but left unfinished, as a script that failed half-way would.
# "DM_MergePlayerData": prints "orders merge <Base64 text>" and sends the data on to the merge server.
# A client's machine note (1/32) carries a case number and one Python expression evaluated on the
# note's player (named p); the script prints "orders <case> <result>" and then sends the player the
# marker record 254/253 with the case number, after everything the expression sent.
import struct

import IPY_ClientToServer
import IPY_GameWorld1


def _player_at(index):
    return IPY_GameWorld1.IPY_GameWorld().GetPlayerManager().GetPlayerByIndex(index)


def DB_PushRecharge(index, tick):
    player = _player_at(index)
    order = player.GetOrderID()
    amount = player.GetOrderAmount()
    line = "orders push %s %s %d %s" % (order, player.GetOrderInfo(), amount, player.GetExtras())
    if not order.startswith("KEEP"):
        total = player.GetChangeCoinPointTotal() + amount
        player.SetChangeCoinPointTotal(total, player.GetPrizeCoinPointTotal())
        player.Rec_ChangeCoinLog(amount, 1, 2, 3)
        player.SetLastOrderId(order)
        player.SendDBFinishRecharge(order)
    line += " after %s coins %d" % (player.GetOrderID(), player.GetChangeCoinPointTotal())
    print(line, flush=True)


def DM_MergePlayerData(index, tick):
    player = _player_at(index)
    text = player.GetMergePlayerData()
    print("orders merge", text, flush=True)
    player.SendMergePlayerData(text)


def OnOrdersCall(index, tick):
    note = IPY_ClientToServer.IPY_CClientMachineNote()
    case = note.GetKey()
    player = _player_at(index)
    try:
        result = eval(note.GetData(), {"p": player})
    except Exception as error:  # the test reads the failure from the line
        result = "raised %s %s" % (type(error).__name__, error)
    print("orders", case, result, flush=True)
    marker = b"\xfe\xfd" + struct.pack("<I", case)
    player.SendFakePack(marker, len(marker))
