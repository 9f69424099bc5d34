# Trading between two players and the warehouse, as game scripts run them: the client's trade and
# warehouse packets (groups 10 and 12) drive the protocol, each step prints one line the test reads.
# Switched on by "trade" in harness_switches.txt; Harness.PlayerLogin and PlayerDisconnect call in.
# The warehouse password is never printed: the lines only say whether it matched.
import IPY_ClientToServer
import IPY_GameDefine
import IPY_GameWorld1
import IPY_PlayerDefine

SLOTS = 6
ITEM_PACK = 2


def _registry():
    return IPY_GameWorld1.IPY_GameWorld().GetPlayerManager()


def _player_at(index):
    return _registry().GetPlayerByIndex(index)


def _partner(player):
    # The trade partner is the player's action target, found again by id.
    target = player.GetActionObj()
    return None if target is None else _registry().FindPlayerByID(target.GetID())


def _state(player):
    target = player.GetActionObj()
    lst = player.GetTradeList()
    return "%d action %d target %s state %d requests %d putin %d money %d %d %d %d move %s" % (
        player.GetPlayerID(), player.GetPlayerAction(), None if target is None else target.GetID(),
        player.GetPlayerTradeState(), player.GetRequestCount(), lst.GetPutInCount(), lst.GetGold(),
        lst.GetGoldPaper(), lst.GetSilver(), lst.GetSilverPaper(), player.GetCanMove())


def _requests(player):
    # The whole list, one past each end included: those answer 0.
    rows = []
    for i in range(-1, player.GetRequestCount() + 1):
        rows.append("%d:%d,%d,%d,%d" % (i, player.GetRequestID(i), player.GetRequestType(i), player.GetRequestTick(i),
                                        player.GetRequestMaxTick(i)))
    return " ".join(rows)


def login(player):
    # Each player's own lists before any trade: the request table and a trade list without partner.
    pid = player.GetPlayerID()
    player.AddRequest(5001, IPY_PlayerDefine.reqTrade, 100, 3000)
    player.AddRequest(5002, IPY_PlayerDefine.reqTeam, 120, 3000)
    player.AddRequest(5003, IPY_PlayerDefine.reqFriend, 140, 4000)
    print("requests", pid, "added", _requests(player), flush=True)
    player.DeleteRequest(1)
    player.DeleteRequest(7)
    player.DeleteRequest(-1)
    print("requests", pid, "deleted", _requests(player), flush=True)
    player.ClearRequest()
    print("requests", pid, "cleared", _requests(player), flush=True)

    lst = player.GetTradeList()
    lst.SetTradeListCount(4)
    added = (lst.AddItem(3), lst.AddItem(3), lst.AddItem(-2), lst.AddItem(1))
    # Read through a second view: both name the player's one list.
    again = player.GetTradeList()
    slots = [again.GetTradeItem(i) for i in range(-1, again.GetTradeItemCount() + 1)]
    # No partner: the slot empties, the count drops, nothing is sent.
    deleted = (lst.DeleteByIndex(0), lst.DeleteByIndex(0), lst.DeleteByIndex(4), lst.GetPutInCount())
    lst.SetGold(-1)
    gold = lst.GetGold()
    player.SetTradeLock(1, 100, 0, 0, 0)
    print("tradelist", pid, added, slots, deleted, gold, lst.GetGold(), flush=True)
    # A trade ended with an item still listed is reported, and the list keeps it.
    player.EndTrade(9)
    kept = lst.GetPutInCount()
    lst.Clear()
    lst.SetSilver(5)
    player.EndTrade(9)
    lst.Clear()
    lst.SetTradeListCount(-3)
    print("tradelist", pid, "ended", kept, lst.GetPutInCount(), lst.GetTradeItemCount(), _state(player), flush=True)
    lst.SetTradeListCount(SLOTS)


def leaving(player):
    # A player who logs out in a trade: the scripts say nothing to the partner on purpose; what the
    # partner can still do is the server's to refuse.
    print("trade leaving", _state(player), flush=True)


def OnTradeAsk(index, tick):
    asker = _player_at(index)
    wanted = IPY_ClientToServer.IPY_CPlayerTradeAsk().GetTagPlayerID()
    target = _registry().FindPlayerByID(wanted)
    if target is None:
        print("trade ask missing", asker.GetPlayerID(), wanted, flush=True)
        return
    asker.SetActionObj(target)
    asker.SetPlayerTradeState(IPY_GameDefine.tsTradeAsk)
    target.SetPlayerTradeState(IPY_GameDefine.tsTradeAsked)
    target.AddRequest(asker.GetPlayerID(), IPY_PlayerDefine.reqTrade, tick, 30000)
    target.RequestWarn(IPY_PlayerDefine.reqTrade, asker.GetPlayerID(), asker.GetName())
    print("trade asked", asker.GetPlayerID(), target.GetPlayerID(), _requests(target), flush=True)


def OnTradeAnswer(index, tick):
    answer = IPY_ClientToServer.IPY_CTradeAnswer()
    player = _player_at(index)
    host = _registry().FindPlayerByID(answer.GetHostPlayerID())
    asked = [i for i in range(player.GetRequestCount())
             if player.GetRequestID(i) == answer.GetHostPlayerID()
             and player.GetRequestType(i) == IPY_PlayerDefine.reqTrade]
    if host is None or not asked or answer.GetType() != 1:
        print("trade refused", player.GetPlayerID(), answer.GetHostPlayerID(), flush=True)
        return
    player.DeleteRequest(asked[0])
    player.SetActionObj(host)
    for one, other in ((host, player), (player, host)):
        one.GetTradeList().Clear()
        one.StartTrade(other.GetPlayerID())
    print("trade started", _state(host), "|", _state(player), flush=True)


def OnPutItemTrade(index, tick):
    player = _player_at(index)
    slot = IPY_ClientToServer.IPY_CPutItemTrade().GetItemIndex()
    item = player.GetItemManager().GetPack(ITEM_PACK).GetAt(slot)
    put = item is not None and not item.IsEmpty() and player.GetTradeList().AddItem(slot)
    print("trade put", player.GetPlayerID(), slot, put, player.GetTradeList().GetPutInCount(), flush=True)


def OnGetBackItemInTrade(index, tick):
    player = _player_at(index)
    lst = player.GetTradeList()
    at = IPY_ClientToServer.IPY_CGetBackItemInTrade().GetTradeIndex()
    told = lst.DeleteByIndex(at)
    print("trade back", player.GetPlayerID(), at, told, lst.GetPutInCount(), flush=True)


def OnTradeLock(index, tick):
    lock = IPY_ClientToServer.IPY_CTradeLock()
    player = _player_at(index)
    player.SetTradeLock(lock.GetType(), lock.GetGold(), lock.GetGoldPaper(), lock.GetSilver(), lock.GetSilverPaper())
    player.SetPlayerTradeState(IPY_GameDefine.tsTradeConfirm)
    print("trade locked", _state(player), flush=True)


def _give_items(giver, taker):
    # Each listed item moves from the giver's pack to the taker's first free slot: the slot's assign
    # takes it out of the giver's slot, so it has one holder throughout.
    lst = giver.GetTradeList()
    source = giver.GetItemManager().GetPack(ITEM_PACK)
    target = taker.GetItemManager().GetPack(ITEM_PACK)
    moved = []
    for i in range(lst.GetTradeItemCount()):
        at = lst.GetTradeItem(i)
        if at < 0:
            continue
        free = next(target.GetAt(j) for j in range(target.GetMaxCount()) if target.GetAt(j).IsEmpty())
        item = source.GetAt(at).GetItem()
        free.AssignItem(item, True)
        moved.append(free.GetItemTypeID())
    return moved


def OnTradeOK(index, tick):
    player = _player_at(index)
    partner = _partner(player)
    if partner is None:
        # The partner left: nothing is exchanged, the trade ends.
        player.GetTradeList().Clear()
        player.EndTrade(2)
        print("trade alone", _state(player), flush=True)
        return
    player.SetPlayerTradeState(IPY_GameDefine.tsTradeOK)
    if partner.GetPlayerTradeState() != IPY_GameDefine.tsTradeOK:
        print("trade waiting", player.GetPlayerID(), flush=True)
        return
    mine, theirs = player.GetTradeList(), partner.GetTradeList()
    player.SetGold(player.GetGold() - mine.GetGold() + theirs.GetGold())
    partner.SetGold(partner.GetGold() - theirs.GetGold() + mine.GetGold())
    given = _give_items(player, partner), _give_items(partner, player)
    for one in (player, partner):
        one.GetTradeList().Clear()
        one.EndTrade(0)
    print("trade done", given, "|", _state(player), "|", _state(partner), flush=True)


def OnExitTrade(index, tick):
    player = _player_at(index)
    partner = _partner(player)
    for one in (player, partner):
        if one is not None:
            one.GetTradeList().Clear()
            one.EndTrade(1)
    print("trade exit", _state(player), flush=True)


# The warehouse: a first password, the password to open it, and its values and windows.
def OnInitWarehousePsw(index, tick):
    player = _player_at(index)
    player.SetWarehousePsw(IPY_ClientToServer.IPY_CInitWarehousePsw().GetPsw())
    player.SetHaveWarehousePsw(1)
    player.Frm_WarehouseMsg(IPY_PlayerDefine.whmSetPswOK)
    print("warehouse psw set", player.GetPlayerID(), len(player.GetWarehousePsw()), flush=True)


def OnSendWarehousePsw(index, tick):
    player = _player_at(index)
    right = player.GetHaveWarehousePsw() == 1 and \
        IPY_ClientToServer.IPY_SendWarehousePsw().GetPsw() == player.GetWarehousePsw()
    if right:
        player.SetWarehouseState(IPY_GameDefine.wsWarehouse)
        player.SetOpenWarehouseCount(player.GetOpenWarehouseCount() + 1)
        player.Frm_OpenWarehouse()
        player.Sync_WarehouseItem()
    else:
        player.Frm_WarehouseMsg(IPY_PlayerDefine.whmPswError)
    print("warehouse psw", player.GetPlayerID(), right, player.GetWarehouseState(), player.GetOpenWarehouseCount(),
          flush=True)


def OnBuyWarehouse(index, tick):
    player = _player_at(index)
    # A bought warehouse opens all its slots.
    pack = player.GetItemManager().GetPack(IPY_PlayerDefine.rptWarehouse)
    pack.SetCount(pack.GetMaxCount())
    player.SetWarehouseLV(300)
    player.SetBackpackLV(2)
    player.SetWarehouseLocked(1)
    player.SetWarehouseGold(5000)
    player.SetWarehouseSilver(-2)
    player.Frm_OpenWarehouse()
    player.Frm_InputWarehousePsw()
    player.Frm_ChangeWarehousePsw()
    player.Frm_SetWarehousePsw()
    player.Sync_ForgetWarehousePswTime(70000, 2, 259, 4, 5, 6)
    # A password longer than the 14 characters the client's records carry is refused and the saved one stays; none is the empty one.
    player.SetWarehousePsw("x" * 20)
    cut = len(player.GetWarehousePsw())
    player.SetWarehousePsw(None)
    player.SetUseGoldType(IPY_PlayerDefine.TYPE_Price_Gold_Paper)
    player.SetUseSilverType(IPY_PlayerDefine.TYPE_Price_Silver_Paper)
    print("warehouse values", player.GetPlayerID(), player.GetWarehouseLV(), player.GetBackpackLV(),
          player.GetWarehouseLocked(), player.GetWarehouseGold(), player.GetWarehouseSilver(),
          player.GetUseGoldType(), player.GetUseSilverType(), cut, len(player.GetWarehousePsw()), flush=True)
    player.SetWarehouseLocked(0)
