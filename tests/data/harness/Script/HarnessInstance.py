# The instance state and the family war as the scripts reach them, driven by the client's
# family-war request (15/11): its family id numbers the case, its family name holds
# "<case> <arguments>". Each case prints one line "fb <case> ..." with what it read back.
import IPY_ClientToServer
import IPY_GameWorld1


def _player(index):
    return IPY_GameWorld1.IPY_GameWorld().GetPlayerManager().GetPlayerByIndex(index)


def _copy_players():
    players = IPY_GameWorld1.IPY_GameWorld().GetMapCopyPlayerManager()
    return [players.GetPlayerByIndex(i) for i in range(players.GetPlayerCount())]


def _pairing_text(fb):
    vs = fb.GetFamilyVS()
    return "%d %s %d %s %d %d" % (vs.GetFamilyID(), vs.GetFamilyName(), vs.GetVSFamilyID(), vs.GetVSFamilyName(),
                                  vs.GetFamilyLV(), vs.GetVSFamilyLV())


def _pairs(player, args):
    # The player's own copy through the default view, the others by their index.
    world = IPY_GameWorld1.IPY_GameWorld()
    first = world.GetGameFBByFbIndex(0).GetFamilyVS()
    return "%d %s | %s %s | %d %d %d %d" % (
        world.GetCurGameWorldIndex(), _pairing_text(world.GetGameFB()), first.GetFamilyName(),
        first.GetVSFamilyName(), world.GetGameFBByFbIndex(2).GetFamilyVS().GetFamilyID(),
        world.GetFBFirstOpenByFbIndex(0), world.GetFBFirstOpenByFbIndex(1), world.GetFBFirstOpenByFbIndex(2))


def _open(player, args):
    # The copy opens and lists the player, so a login back into it is taken.
    world = IPY_GameWorld1.IPY_GameWorld()
    world.SetOpenState(1)
    fb = world.GetGameFB()
    fb.AddFBPlayer(player.GetPlayerID())
    return "%d %d %s" % (player.GetPlayerID(), world.GetCurGameWorldIndex(), fb.HaveFBPlayer(player.GetPlayerID()))


def _close(player, args):
    fb = IPY_GameWorld1.IPY_GameWorld().GetGameFB()
    fb.DeleteLoginFBPlayer(player.GetPlayerID())
    return "%d %s" % (player.GetPlayerID(), fb.HaveFBPlayer(player.GetPlayerID()))


def _unpair(player, args):
    # The war of the player's copy is over: its pairing names no family any more.
    world = IPY_GameWorld1.IPY_GameWorld()
    vs = world.GetGameFB().GetFamilyVS()
    vs.Clear()
    return "%d %d" % (world.GetCurGameWorldIndex(), vs.GetFamilyID())


def _board(player, args):
    # The copy's players in id order take the given points; a row of nobody's beats them all and is
    # deleted after the sort: it must not be reached again, nor shown.
    fb = IPY_GameWorld1.IPY_GameWorld().GetGameFB()
    for member, point in zip(_copy_players(), args[:-1]):
        row = fb.GetFbBillBoardPlayer(member.GetPlayerID())
        row.SetPlayerName(member.GetPlayerName())
        row.SetCountry(1)
        row.SetPoint(int(point))
    ghost = fb.GetFbBillBoardPlayer(999)
    ghost.SetPoint(100000)
    fb.SortFbBillBoardPlayer()
    fb.DeleteFbBillBoardPlayer(999)
    try:
        ghost.GetPoint()
        stale = "answered"
    except RuntimeError as e:
        stale = "%s%r" % (type(e).__name__, e.args)
    order = [fb.GetFbSortBillBoardByIndex(i) for i in range(fb.GetFbSortBillBoardCount())]
    fb.Broadcast_FbBillboard(int(args[-1]))
    return "%d %s %s %s %s" % (fb.GetFbSortBillBoardCount(),
                               ",".join("%d:%d" % (r.GetPlayerID(), r.GetBillboardIndex()) for r in order),
                               fb.FindFbBillBoardPlayer(999) is None,
                               fb.GetFbSortBillBoardByIndex(len(order)) is None, stale)


def _gameserver(player, args):
    fb = IPY_GameWorld1.IPY_GameWorld().GetGameFB()
    fb.GameServer_RegisterFBInfo(7, "dragon")
    fb.GameServer_FbInfoRefresh(9)
    vs = fb.GetFamilyVS()
    vs.SetFamilyID(100)
    vs.SetVSFamilyID(200)
    fb.SendToFamilyVSListMapFamilyWarEnd(5)
    return "sent"


def _war(player, args):
    # Every player of the copy is ready; the asking player attacks twice, its first neighbour defends.
    members = _copy_players()
    for member in members:
        member.SetInitOK(True)
    vs = IPY_GameWorld1.IPY_GameWorld().GetGameFB().GetFamilyVS()
    vs.SetFamilyName("Wolves")
    vs.SetVSFamilyName("Bears")
    war = vs.GetFamilyWarRecord()
    war.Clear()
    war.SetWinnerName("Bears")
    war.SetOccuptMiddle(1)
    war.SetFlagTake(2)
    attacker = war.GetAttackerPlayer(player.GetPlayerID())
    again = war.GetAttackerPlayer(player.GetPlayerID())
    attacker.SetPlayerName(player.GetPlayerName())
    attacker.SetJob(3)
    attacker.SetLV(70000)
    attacker.SetKill(4)
    defender = war.GetDefendPlayer(members[1].GetPlayerID())
    defender.SetRebornCount(2)
    war.NotifyAllRecord()
    war.NotifyPlayerRecord(None)
    war.NotifyPlayerRecord(player)
    return "%d %s %d" % (len(members), int(again.this) == int(attacker.this), attacker.GetLV())


_CASES = {"pairs": _pairs, "open": _open, "close": _close, "unpair": _unpair, "board": _board, "gs": _gameserver, "war": _war}


def OnRequestFamilyWar(index, tick):
    request = IPY_ClientToServer.IPY_CRequestFamilyWar()
    words = request.GetFamilyName().split()
    player = _player(index)
    print("fb %s %d %s" % (words[0], request.GetFamilyID(), _CASES[words[0]](player, words[1:])), flush=True)
