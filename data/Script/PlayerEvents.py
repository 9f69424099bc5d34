# Players entering and leaving the sample map: the scripts' end of a login or an arrival, the
# client's map-loaded report, and the logout that hands the player's save back.
import IPY_GameWorld1
import LogUI


def _player(index):
    return IPY_GameWorld1.IPY_GameWorld().GetPlayerManager().GetPlayerByIndex(index)


def _ready(player):
    # The client gets its player and the end of its map load; the player is ready for the world.
    player.Sync_ClientPlayerLogin()
    player.EndLoadMap()
    player.SetInitOK(True)


def PlayerLogin(index, tick):
    player = _player(index)
    _ready(player)
    player.BalanceServer_PlayerLoginInitOK()
    LogUI.Msg("Player %s (id %d) logged in at (%d,%d)"
              % (player.GetPlayerName(), player.GetPlayerID(), player.GetPosX(), player.GetPosY()))


def ChangeMapInit(index, tick):
    player = _player(index)
    _ready(player)
    player.BalanceServer_PlayerChangeMapInitOK()
    LogUI.Msg("Player %s (id %d) arrived from another map" % (player.GetPlayerName(), player.GetPlayerID()))


def OnInitMapOK(index, tick):
    # The client has loaded the map: the player appears and sees what is around it.
    player = _player(index)
    player.SetMapLoadOK(True)
    player.SetVisible(True)
    player.RefreshView()
    LogUI.Msg("Player %s (id %d) entered the world" % (player.GetPlayerName(), player.GetPlayerID()))


def PlayerDisconnect(index, tick):
    player = _player(index)
    LogUI.Msg("Player %s (id %d) logged out" % (player.GetPlayerName(), player.GetPlayerID()))
    player.DoDisconnect(0)
