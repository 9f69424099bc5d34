# The account side's end-to-end cases: a client's coin query (1/15) runs the step its type byte names,
# a coin change (1/16) asks the DataServer for it, a saved card (1/19) goes on as the interface record.
# Each step prints "account <step> <what the getters read>" and then sends its player the marker
# record 254/253 with the step, so the test knows that everything the step sent has gone out.
import IPY_ClientToServer
import IPY_GameWorld1


def _player(index):
    return IPY_GameWorld1.IPY_GameWorld().GetPlayerManager().GetPlayerByIndex(index)


def _expiations(player):
    found = []
    for i in range(player.GetExpiationCount()):
        e = player.GetExpiationAt(i)
        found.append("%d:%d:%d" % (e.GetItemTypeID(), e.GetCount(), e.GetExpiationType()))
    return "[%s] %s" % (",".join(found), player.GetExpiationAt(len(found)) is None)


def _card(player):
    return "%d %r %s %r %d %r" % (player.GetQueryNewGuyCardState(), player.GetNewGuyCardID(),
                                  player.GetNewGuyCardIsUsed(), player.GetNewGuyCardUserData(),
                                  player.GetNewGuyCardCardType(), player.GetNewGuyCardValidTime())


def _values(player):
    return "coin %d add %d %s card %s" % (player.GetCoin(), player.GetAddCoins(), _expiations(player),
                                          _card(player))


def _step(player, step):
    if step == 1:
        player.DataServer_GetCoinReq()
    elif step == 2:
        player.DataServer_GetPrize()
    elif step == 3:
        player.DataServer_GetExpiation(0)
    elif step == 4:
        player.DataServer_GetExpiation(3)
    elif step == 5:
        player.DataServer_GetExpiation()
        player.DataServer_GetExpiation(257)
    elif step == 6:
        player.DataServer_GetExpiationCount()
        player.DataServer_CheckPrizeItem()
        player.DataServer_GetBillboardLV()
    elif step == 8:
        player.SendQueryNewGuyCardState("NEWGUY-7")
    elif step == 9:
        player.SendUpdateNewGuyCardState("NEWGUY-7", True, "", 3, "2030-01-01 00:00:00 and more")
        player.SendUpdateNewGuyCardState("NEWGUY-8", False, "ud", 4, "2030")
    elif step == 10:
        player.Interface_GoldRec(1, 2, "gold", 3, 4)
        player.Interface_SendGMLetter("title", "content")
    elif step == 11:
        player.SetAddCoins(42)
    elif step == 12:
        player.DataServer_Rec(300, 1, -1, "abc")
        player.DataServer_Rec(70000, 2, 3, "", 265)
    elif step == 13:
        player.ClearExpiation()
    return _values(player)


def _done(player, step, text):
    print("account %d %d %s" % (player.GetPlayerID(), step, text), flush=True)
    marker = bytes([254, 253, step])
    player.SendFakePack(marker, len(marker))


def OnGetCoin(index, tick):
    player = _player(index)
    step = IPY_ClientToServer.IPY_CGetCoin().GetType()
    _done(player, step, _step(player, step))


def OnCoinChange(index, tick):
    player = _player(index)
    player.DataServer_CoinChangeReq(IPY_ClientToServer.IPY_CCoinChange().GetCoinCnt())
    _done(player, 100, _values(player))


def OnSaveCard(index, tick):
    # The card's password goes on to the account side and is printed nowhere.
    card = IPY_ClientToServer.IPY_CSaveCard()
    player = _player(index)
    player.Interface_SaveCard(card.GetCardType(), card.GetCardNo(), card.GetCardPass())
    _done(player, 101, card.GetCardNo())


def DataServer_QueryNewGuyCardState(index, tick):
    player = _player(index)
    print("account %d card %s" % (player.GetPlayerID(), _card(player)), flush=True)
