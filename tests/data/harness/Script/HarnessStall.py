# A player's stall, as game scripts run it: the client's stall packets (group 20) open a stall, watch
# one, buy from it and close it; each step prints one line the test reads. Switched on by "stall" in
# harness_switches.txt; Harness.PlayerLogin and PlayerDisconnect call in.
# A sale moves the item with the slot operations (the slot's assign takes it out of the seller's slot)
# and the money once; a refused purchase prints why and changes nothing.
import IPY_ClientToServer
import IPY_GameWorld1

ITEM_PACK = 2


def _registry():
    return IPY_GameWorld1.IPY_GameWorld().GetPlayerManager()


def _player_at(index):
    return _registry().GetPlayerByIndex(index)


def _pack(player):
    return player.GetItemManager().GetPack(ITEM_PACK)


def _items(player):
    # The item types in the player's pack, slot by slot (0 for an empty slot).
    pack = _pack(player)
    return [pack.GetAt(i).GetItemTypeID() for i in range(pack.GetMaxCount())]


def _state(player):
    shop = player.GetPlayerShop()
    watchers = [shop.GetWatchPlayersAt(i).GetPlayerID() for i in range(shop.GetWatchPlayersCount())]
    offered = [shop.GetSellItemAt(i).GetItemIndex() for i in range(shop.GetSellCount())]
    return "%d gold %d items %s open %d watching %d offered %s watchers %s" % (
        player.GetPlayerID(), player.GetGold(), _items(player), shop.GetIsStartShop(), shop.GetIsWatchingShop(),
        offered, watchers)


def _all_players():
    players = _registry()
    return [players.OnlineAt(i) for i in range(players.OnlineCount())]


def _watched_by(player):
    # The open stall whose watchers name the player, or None.
    for owner in _all_players():
        shop = owner.GetPlayerShop()
        if shop.GetIsStartShop() == 0:
            continue
        for i in range(shop.GetWatchPlayersCount()):
            if shop.GetWatchPlayersAt(i).GetPlayerID() == player.GetPlayerID():
                return owner
    return None


_views_tried = []
_kept = []


def _raises(call):
    try:
        call()
        return "none"
    except (RuntimeError, OverflowError, TypeError) as e:
        return "%s %s" % (type(e).__name__, e.args[0] if e.args else "")


def _views(player):
    # The stall views' edges, tried once on the first player's own stall, which is left empty.
    import IPY_GameObj
    shop = player.GetPlayerShop()
    shop.AddSellItem(7, 100, 200, 300, 400)
    item = shop.GetSellItemAt(0)
    got = [(item.GetItemIndex(), item.GetGold(), item.GetGoldPaper(), item.GetSilver(), item.GetSilverPaper()),
           int(shop.GetSellItemAt(0).this) == int(item.this), shop.GetSellItemAt(1) is None,
           shop.GetSellItemAt(-1) is None]
    item.SetGold(-1)
    item.SetItemIndex(260)
    shop.DeleteShopItem(1)
    got += [item.GetGold(), item.GetItemIndex(), shop.GetSellCount(),
            _raises(lambda: shop.AddSellItem(1, -1, 0, 0, 0)), shop.GetSellCount()]
    shop.AddWatchPlayer(player)
    shop.AddWatchPlayer(player)
    shop.DeleteWatchPlayer(12345)
    got += [shop.GetWatchPlayersCount(), shop.GetWatchPlayersAt(0).GetPlayerID(), shop.GetWatchPlayersAt(1) is None,
            _raises(lambda: shop.AddWatchPlayer(None)), _raises(lambda: player.Sync_WatchShop(None))]
    shop.SetShopName("\u5e97")
    shop.SetShopLV(9)
    shop.SetIsStartShop(1)
    shop.SetIsWatchingShop(1)
    got += [shop.GetShopName(), shop.GetShopLV(), shop.GetIsStartShop(), shop.GetIsWatchingShop()]
    shop.DeleteShopItem(0)
    got += [_raises(item.GetGold), _raises(IPY_GameObj.IPY_PlayerShop().GetSellCount)]
    shop.Clear()
    got += [shop.GetShopName(), shop.GetShopLV(), shop.GetSellCount(), shop.GetWatchPlayersCount(),
            shop.GetIsStartShop(), shop.GetIsWatchingShop()]
    print("stall views", " | ".join(str(one) for one in got), flush=True)


def login(player):
    if not _views_tried:
        _views_tried.append(True)
        _views(player)
    # A stall view kept from a player who left names nobody, whoever took its pool entry.
    while _kept:
        pid, shop = _kept.pop()
        print("stall kept view", pid, _raises(shop.GetSellCount), flush=True)
    player.SetInitOK(True)
    player.SetMapLoadOK(True)
    player.SetVisible(True)
    for one in _all_players():
        one.RefreshView()
    print("stall ready", _state(player), flush=True)


def leaving(player):
    _kept.append((player.GetPlayerID(), player.GetPlayerShop()))
    print("stall leaving", _state(player), flush=True)


def OnBeginShop(index, tick):
    player = _player_at(index)
    packet = IPY_ClientToServer.IPY_CBeginShop()
    shop = player.GetPlayerShop()
    pack = _pack(player)
    listed = []
    for i in range(packet.GetSellCount()):
        item = packet.GetSellItemIndex(i)
        listed.append((item.GetItemIndex(), item.GetGold(), item.GetGoldPaper(), item.GetSilver(),
                       item.GetSilverPaper()))
    at = [one[0] for one in listed]
    slots_hold = all(0 <= i < pack.GetMaxCount() and not pack.GetAt(i).IsEmpty() for i in at)
    if shop.GetIsStartShop() != 0 or not listed or not slots_hold or len(set(at)) != len(at):
        print("stall refused open", _state(player), flush=True)
        return
    shop.Clear()
    shop.SetShopName(packet.GetShopName())
    shop.SetShopLV(packet.GetShopLV())
    for one in listed:
        shop.AddSellItem(*one)
    shop.SetIsStartShop(1)
    player.View_StartShop()
    player.Sync_ShopItem()
    print("stall opened", _state(player), flush=True)


def OnWatchShop(index, tick):
    player = _player_at(index)
    owner = _registry().FindPlayerByID(IPY_ClientToServer.IPY_CWatchShop().GetPlayerID())
    if owner is None or owner.GetPlayerShop().GetIsStartShop() == 0:
        print("stall refused watch", _state(player), flush=True)
        return
    # One stall at a time.
    before = _watched_by(player)
    if before is not None:
        before.GetPlayerShop().DeleteWatchPlayer(player.GetPlayerID())
    owner.GetPlayerShop().AddWatchPlayer(player)
    player.GetPlayerShop().SetIsWatchingShop(1)
    player.Sync_WatchShop(owner)
    print("stall watching", _state(player), "|", _state(owner), flush=True)


def OnBuyItem(index, tick):
    buyer = _player_at(index)
    packet = IPY_ClientToServer.IPY_CBuyItem()
    wanted = packet.GetItemIndex()
    owner = _watched_by(buyer)
    if owner is None:
        print("stall refused not watching", wanted, _state(buyer), flush=True)
        return
    shop = owner.GetPlayerShop()
    at = [i for i in range(shop.GetSellCount()) if shop.GetSellItemAt(i).GetItemIndex() == wanted]
    if not at:
        print("stall refused not offered", wanted, _state(buyer), "|", _state(owner), flush=True)
        return
    offer = shop.GetSellItemAt(at[0])
    source = _pack(owner).GetAt(wanted)
    free = [i for i in range(_pack(buyer).GetMaxCount()) if _pack(buyer).GetAt(i).IsEmpty()]
    price = offer.GetGold()
    if source.IsEmpty():
        print("stall refused gone", wanted, _state(buyer), "|", _state(owner), flush=True)
        return
    if buyer.GetGold() < price:
        print("stall refused money", wanted, price, _state(buyer), "|", _state(owner), flush=True)
        return
    if not free:
        print("stall refused pack full", wanted, _state(buyer), flush=True)
        return
    # The money once each way, then the item: the slot's assign takes it out of the seller's slot.
    buyer.SetGold(buyer.GetGold() - price)
    owner.SetGold(owner.GetGold() + price)
    _pack(buyer).GetAt(free[0]).AssignItem(source.GetItem(), True)
    shop.DeleteShopItem(at[0])
    owner.View_BuyShopItemToAllShopBuyer(buyer.GetPlayerID(), wanted, packet.GetItemCount())
    print("stall sold", wanted, price, _state(buyer), "|", _state(owner), flush=True)


def OnEndShop(index, tick):
    player = _player_at(index)
    shop = player.GetPlayerShop()
    if shop.GetIsStartShop() == 0:
        print("stall refused close", _state(player), flush=True)
        return
    player.View_CloseShop()
    for i in range(shop.GetWatchPlayersCount()):
        shop.GetWatchPlayersAt(i).GetPlayerShop().SetIsWatchingShop(0)
    shop.Clear()
    print("stall closed", _state(player), flush=True)
